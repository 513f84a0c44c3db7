#pragma once

#include <QByteArray>
#include <QString>

// Values shared by every user of the machine, each a small binary blob under a name, kept as
// files in one folder that only the administrator may write (0755, files 0644). It takes the
// place of the system registry's machine-wide values.
class MachineValueStore
{
public:
    enum ReadResult {
        ReadOk = 0,
        NoKey = 1,     // the folder is missing
        NoValue = 2,   // the folder is there, the value is not
        TooLong = 3,   // more bytes than the caller's buffer takes
        ReadError = 4,
    };

    explicit MachineValueStore(QString folder);

    // The folder of the build setting HEK_MACHINE_STORE_DIR.
    static QString defaultFolder();

    QString folder() const { return m_folder; }

    // At most maxSize bytes into *value (emptied on every failure).
    ReadResult read(const QString& name, QByteArray* value, int maxSize) const;
    // Creates the folder when needed and replaces the value atomically: a failed write leaves
    // the old value whole. Names are letters, digits and '_' only.
    bool write(const QString& name, const QByteArray& value, QString* error = nullptr) const;

private:
    QString path_of(const QString& name) const;

    QString m_folder;
};
