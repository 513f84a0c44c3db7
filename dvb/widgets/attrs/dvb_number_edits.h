#pragma once

#include <cstdint>

#include "gui_base/tcombobox.h"
#include "gui_base/txhex_dec_edit.h"

// A table version_number, 0..31, in the common display format read when the edit is made.
class txtable_vn_edit : public txhex_dec_edit
{
    Q_OBJECT

public:
    // Starts empty.
    explicit txtable_vn_edit(const QString& name);
    txtable_vn_edit(quint8 value, const QString& name);
    // Shows any value, in range or not; reading checks the range.
    void set_value(qint64 value) override;
};

// A PID within the range its classes give: bit 1 the reserved PIDs 0..31, bit 2 the ordinary
// ones 32 up to the highest PID, bit 4 the null PID (one interval from the lowest to the
// highest class).
class txpid_edit : public txhex_dec_edit
{
    Q_OBJECT

public:
    enum { reserved_pids = 1, ordinary_pids = 2, null_pid = 4 };

    txpid_edit(int pid_classes, qint64 value, const QString& name, QWidget* parent = nullptr,
               int width_class = 2);
    // Values above the null PID empty the edit.
    void set_value(qint64 value) override;

    int pid_classes;
};

// The eight running_status values.
class trunning_status_box : public tcombobox
{
    Q_OBJECT

public:
    explicit trunning_status_box(QWidget* parent = nullptr);
    // The item of the low 8 bits, silently; none when there is no such item.
    void set_status(unsigned value);
    // 0xFF and "Выберите статус программы" without a selection.
    uint8_t status(QString* error) const;
    static QString caption();
};
