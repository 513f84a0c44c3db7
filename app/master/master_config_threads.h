#pragma once

#include <QByteArray>
#include <QMap>

#include "device/threads/dev_progress_thread.h"
#include "device/model/master_config_action.h"

// Reads the port count (707) and every port's user data (709).
class MasterConfigReadThread : public DevProgressThread
{
    Q_OBJECT
public:
    explicit MasterConfigReadThread(quint32 masterSerial, QObject* parent = nullptr);

    int portCount() const { return m_portCount; }
    // Non-empty blocks only.
    QMap<int, QByteArray> blocks() const { return m_blocks; }

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    int m_portCount = 0;
    QMap<int, QByteArray> m_blocks;
};

// Writes every port's user data (710) after asking for the block size (708): a free port
// becomes that many zero bytes, a block longer than it is refused before anything is written.
class MasterConfigWriteThread : public DevProgressThread
{
    Q_OBJECT
public:
    MasterConfigWriteThread(quint32 masterSerial, const QMap<int, QByteArray>& blocks,
                            QObject* parent = nullptr);

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;

private:
    QMap<int, QByteArray> m_blocks;
};

// Internal-error numbers of the master configuration.
constexpr int kMasterConfigTooBig = 7555;

// What the master holds, read under a progress dialog.
struct MasterConfigReading
{
    int code = 0;
    int portCount = 0;
    SlaveConfig config;
};
MasterConfigReading readMasterConfig(quint32 masterSerial);

// The only entries a master with `boardPorts` ports can take: refuses (DATA_TOO_LONG) an
// entry at or above its port count, else the blocks of ports 0 to min(pagePorts, boardPorts)-1.
int masterConfigBlocks(const SlaveConfig& config, int pagePorts, int boardPorts,
                       QMap<int, QByteArray>& blocks);

// The shell's runner of the master configuration actions.
class MasterConfigShellRunner : public MasterConfigRunner
{
public:
    static MasterConfigShellRunner& instance();
    int readConfig(quint32 masterSerial, DeviceMasterConfigReadAction* action) override;
    int writeConfig(quint32 masterSerial, DeviceMasterConfigWriteAction* action) override;
};

// Installs the runner and the master page maker (start-up and tests).
void installMasterConfigHooks();
