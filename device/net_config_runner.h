#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "device/control_port_config.h"
#include "device/device.h"

class ProgressThread;

// Runs the workers of the base device's control-port actions under a modal progress dialog.
// The workers belong to the application shell, which hands in how to make them.
class NetConfigDialogRunner : public Device::NetConfigRunner
{
    Q_DECLARE_TR_FUNCTIONS(Device)

public:
    using ReadMaker = std::function<ProgressThread*(quint32 serial)>;
    // The configuration a finished read worker holds.
    using ReadResult = std::function<ControlPortConfig(ProgressThread* thread)>;
    // The worker writes *config in place (the action outlives it).
    using WriteMaker =
        std::function<ProgressThread*(quint32 serial, ControlPortConfig* config, bool connIoChanges)>;

    NetConfigDialogRunner(ReadMaker readMaker, ReadResult readResult, WriteMaker writeMaker);

    // The dialogs' parent (the main window); none until it is built.
    static void setDialogParent(QWidget* parent);

    // The read worker's code when the dialog ends accepted (on 0 the action receives the
    // configuration), else 0x1F400CA.
    int read(Device* device, DeviceAction* action) override;
    // The write worker's code, however the dialog ended.
    int write(Device* device, DeviceAction* action) override;

private:
    ReadMaker m_readMaker;
    ReadResult m_readResult;
    WriteMaker m_writeMaker;
};
