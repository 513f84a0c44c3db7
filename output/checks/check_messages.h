#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <cstdint>

#include "core/dvb_pid.h"
#include "output/model/output_records.h"

class QTreeWidgetItem;

// The code and text of a failed check; 0 is no error.
struct CheckErrorMessage
{
    Q_DECLARE_TR_FUNCTIONS(CheckErrorMessage)

public:
    int32_t code = 0;
    QString message;

    CheckErrorMessage() = default;
    explicit CheckErrorMessage(int32_t c) : code(c) {}

    // The built text, or the plain success or failure text.
    QString text() const;
    // Appends the line break and the advice of the code.
    void setText(const QString& body);
};

namespace Checks {

// 0 none, 1 the user corrects, 2 programme renumbering, 3 PID remapping, 4 network parameters.
int errorSeverity(int code);
QString errorAdvice(int code);

// A failed check ends the walk with it; the items are those the message names (not owned).
struct CheckException
{
    CheckErrorMessage error;
    QList<QTreeWidgetItem*> items;
};

}  // namespace Checks

// One use of a PID by the output configuration.
struct s_output_pid
{
    uint16_t ipid = dvb_null_pid;
    int32_t in = -1;
    QTreeWidgetItem* item = nullptr;
    uint16_t pid = dvb_null_pid;

    // 32 up to the highest PID, or 0 up to it for an unmapped-PID pair.
    int lowerBound() const;
    int validate(int highestInput) const;
    int validateInput(int highestInput) const;
};

// Words the item behind a PID in messages.
struct s_pid_origin
{
    Q_DECLARE_TR_FUNCTIONS(s_pid_origin)

public:
    QTreeWidgetItem* owner = nullptr;
    uint16_t ipid = dvb_null_pid;
    uint16_t pid = dvb_null_pid;
    int32_t type = 0;
    int32_t in = 0;
    int32_t caKind = 0;
    QString programmeName;

    explicit s_pid_origin(QTreeWidgetItem* item);
    QString shortText() const;
    QString originText() const;
    QString mappingText() const;
    QString locatedText() const;
};

// One input stream: ordered by input (as unsigned, so -1 last), then PID.
struct s_input_pid_key
{
    uint16_t ipid = dvb_null_pid;
    int32_t in = -1;

    s_input_pid_key() = default;
    s_input_pid_key(uint16_t p, int32_t i) : ipid(p), in(i) {}
    bool operator<(const s_input_pid_key& o) const
    {
        if (uint32_t(in) != uint32_t(o.in))
            return uint32_t(in) < uint32_t(o.in);
        return ipid < o.ipid;
    }
    int differs(const s_input_pid_key& o) const { return ipid != o.ipid || in != o.in ? 1 : 0; }
};

class CheckOutputStreamErrorMessage
{
    Q_DECLARE_TR_FUNCTIONS(CheckOutputStreamErrorMessage)

public:
    static CheckErrorMessage fromOutputStream(int code, QTreeWidgetItem* stream);
};

class CheckProgrammeErrorMessage
{
    Q_DECLARE_TR_FUNCTIONS(CheckProgrammeErrorMessage)

public:
    static CheckErrorMessage fromProgramme(int code, QTreeWidgetItem* programme);
    static CheckErrorMessage fromProgrammePair(int code, QTreeWidgetItem* first, QTreeWidgetItem* second);
};

class CheckPidErrorMessage
{
    Q_DECLARE_TR_FUNCTIONS(CheckPidErrorMessage)

public:
    static CheckErrorMessage fromItem(int code, QTreeWidgetItem* item);
    static CheckErrorMessage fromItemPair(int code, QTreeWidgetItem* first, QTreeWidgetItem* second);
    static QString rangeText(int lowerBound);
};

class CheckLimitsErrorMessage
{
    Q_DECLARE_TR_FUNCTIONS(CheckLimitsErrorMessage)

public:
    static CheckErrorMessage make(int code, const s_check_limits& limits, int value);
};
