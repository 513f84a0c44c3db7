/*
 * Sets up number edits for table versions and PIDs on a shared hex/decimal base, and a box of
 * running states. The base gets the range and error text at construction; the overridden setters
 * only change the text, so an out-of-range number can be on show until it is read. The box keeps
 * each status as item data, which both its setter and its read-out go through.
 */
#include "dvb/widgets/attrs/dvb_number_edits.h"

#include <QSignalBlocker>

#include "core/dvb_pid.h"
#include "core/xdvb_io_params.h"

namespace {

constexpr qint64 kMaxVersion = 31;

// The lowest class present decides. Classes 1 and 4 together give 0 up to the null PID, so the
// ordinary PIDs between them are in range too.
qint64 pid_minimum(int classes)
{
    return (classes & txpid_edit::reserved_pids) ? 0
           : (classes & txpid_edit::ordinary_pids) ? dvb_lowest_free_pid
                                                   : dvb_null_pid;
}

qint64 pid_maximum(int classes)
{
    return (classes & txpid_edit::null_pid) ? dvb_null_pid
           : (classes & txpid_edit::ordinary_pids) ? dvb_highest_pid
                                                   : dvb_lowest_free_pid - 1;
}

}  // namespace

txtable_vn_edit::txtable_vn_edit(const QString& name)
    : txhex_dec_edit(tr("Недопустимая версия таблицы"), xdvb_common_format(), 0, kMaxVersion, 0,
                     2, name, true, nullptr, 2)
{
    clear();
}

txtable_vn_edit::txtable_vn_edit(quint8 value, const QString& name)
    : txhex_dec_edit(tr("Недопустимая версия таблицы"), xdvb_common_format(), 0, kMaxVersion,
                     value, 2, name, false, nullptr, 2)
{
    refresh(value);  // here, so that the overridden set_value shows it
}

void txtable_vn_edit::set_value(qint64 value)
{
    set_text_silently(int64_to_text(value, base(), digits()));
}

txpid_edit::txpid_edit(int classes, qint64 value, const QString& name, QWidget* parent,
                       int width_class)
    : txhex_dec_edit(tr("Недопустимый PID"), xdvb_pid_format(), pid_minimum(classes),
                     pid_maximum(classes), value, 4, name, false, parent, width_class),
      pid_classes(classes)
{
    refresh(value);  // here, so that the overridden set_value shows it
}

// Negative values empty the edit as well. A PID up to the null PID is shown even when it lies
// outside the range of the classes.
void txpid_edit::set_value(qint64 value)
{
    set_text_silently(value >= 0 && value <= dvb_null_pid ? int64_to_text(value, base(), digits())
                                                      : QString());
}

trunning_status_box::trunning_status_box(QWidget* parent) : tcombobox(parent)
{
    const char* const texts[8] = {
        "undefined (0)",
        "not running (1)",
        "starts in a few seconds (2)",
        "pausing (3)",
        "running (4)",
        "service off-air (5)",
        "reserved for future use (6)",
        "reserved for future use (7)",
    };
    const QSignalBlocker block(this);
    for (int i = 0; i < 8; ++i)
        addItem(QString::fromLatin1(texts[i]), i);
    // Adding the first item to an empty combo makes it current, so the selection is dropped here,
    // still under the signal blocker.
    setCurrentIndex(-1);
}

void trunning_status_box::set_status(unsigned value)
{
    const QSignalBlocker block(this);
    // 0x102 is cut to 2 and selects that item; 8 to 255 match no item and clear the selection.
    setCurrentIndex(findData(int(value & 0xFF)));
}

uint8_t trunning_status_box::status(QString* error) const
{
    if (currentIndex() < 0) {
        if (error)
            *error = tr("Выберите статус программы");
        // Real statuses are 0 to 7, so 0xFF cannot be mistaken for one.
        return 0xFF;
    }
    return uint8_t(itemData(currentIndex()).toInt() & 0x7);
}

QString trunning_status_box::caption()
{
    return tr("Статус программы");
}
