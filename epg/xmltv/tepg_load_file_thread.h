#pragma once

#include "epg/model/tepg_records.h"

#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

class tepg_src_table;

// Serialises XMLTV loads: a load holds `mutex` for the whole read and import of one file.
class Globals : public QObject
{
    Q_OBJECT

public:
    static Globals* instance();

    QRecursiveMutex mutex;

private:
    Globals() = default;
};

namespace Epg {

// Reads one XMLTV file into a new source table off the GUI thread; the caller takes the table
// (none when the load failed) once the thread has finished.
class tepg_load_file_thread : public QThread
{
    Q_OBJECT

public:
    // Warnings the report keeps and shows.
    static constexpr int report_warnings = 200;

    // Empties both texts, which must outlive the thread's run.
    tepg_load_file_thread(const QString& file_name, tepg_load_options* options, QString* report,
                          QString* error);
    ~tepg_load_file_thread() override;

    // The loaded table, handed over once; none until a load succeeded.
    std::unique_ptr<tepg_src_table> takeTable();
    // Work on the loaded table that would otherwise hold the caller's thread, done on this one
    // after a successful load (outside the load lock); set before the thread starts.
    void setAfterLoad(std::function<void(const tepg_src_table&)> step) { m_after_load = std::move(step); }

protected:
    void run() override;

private:
    QString m_file_name;
    tepg_load_options* m_options;
    QString* m_report;
    QString* m_error;
    std::function<void(const tepg_src_table&)> m_after_load;
    std::unique_ptr<tepg_src_table> m_table;
};

}  // namespace Epg
