#pragma once

// What the DVB-S/S2/T modulator board's page asks of it, and the workers that carry it out
// over the board's tagged groups.

#include <QSet>

#include <memory>
#include <vector>

#include "device/commands/tagged_commands.h"
#include "device/model/device_action.h"
#include "device/threads/dev_progress_thread.h"
#include "oem/modulation/hf_output_params.h"
#include "oem/modulation/modulation_params.h"

class Device;

namespace ModulatorOem {

class ModulatorS2ActionBase : public DeviceAction
{
public:
    // The parts of the board's settings an action covers.
    enum Part { HfPart = 0, ModulationPart = 1 };

    ModulatorS2ActionBase(int32_t type, const QSet<int>& parts);

    const QSet<int>& parts() const { return m_parts; }
    Modulation::ModulationParamsPtr modulationParams() const { return m_modulation; }
    void setModulationParams(const Modulation::ModulationParamsPtr& set) { m_modulation = set; }
    const HfOutputParams2& hfParams() const { return m_hf; }
    void setHfParams(const HfOutputParams2& params) { m_hf = params; }

    // Both parts into the device's settings; a part the action lacks is removed there.
    int storeToDevice(Device* device) const;

    static bool isS2Action(const DeviceAction* action);

protected:
    QSet<int> m_parts;
    Modulation::ModulationParamsPtr m_modulation;
    HfOutputParams2 m_hf;
};

class ModulatorDvbS2ReadAction : public ModulatorS2ActionBase
{
public:
    static constexpr char kName[] = "mod-s2-reader";
    explicit ModulatorDvbS2ReadAction(const QSet<int>& parts, int32_t type = Poll);
    const char* name() const override { return kName; }
};

class ModulatorDvbS2WriteAction : public ModulatorS2ActionBase
{
public:
    static constexpr char kName[] = "mod-s2-writer";
    explicit ModulatorDvbS2WriteAction(int32_t type);
    const char* name() const override { return kName; }

    // Each also adds its part.
    void setModulationParams(const Modulation::ModulationParamsPtr& set);
    void setHfParams(const HfOutputParams2& params);
};

// Exchanges its requests in order, one tagged command each; the first failure ends it.
class ModulatorS2ThreadBase : public DevProgressThread
{
    Q_OBJECT
public:
    explicit ModulatorS2ThreadBase(Device* device);

    // Queued with the "not run" result; ignored while the thread runs.
    void addRequest(const DeviceTaggedRequest& request);
    int requestCount() const { return int(m_requests.size()); }
    const DeviceTaggedRequest& request(int i) const { return *m_requests.at(size_t(i)); }

protected:
    void work(DeviceCommandProcessor* processor, bool connected) override;
    virtual void exchange(DeviceCommandProcessor* processor, DeviceTaggedRequest& request) = 0;
    virtual QString progressText() const = 0;

private:
    std::vector<std::unique_ptr<DeviceTaggedRequest>> m_requests;
};

class ModulatorS2ReadThread : public ModulatorS2ThreadBase
{
    Q_OBJECT
public:
    using ModulatorS2ThreadBase::ModulatorS2ThreadBase;
    // The reads of the action's parts; 0 or the bad-argument code for none.
    int prepare(const ModulatorS2ActionBase& action);
    // The sets read, into the action; the thread's or the first request's error otherwise.
    int takeResults(ModulatorS2ActionBase& action) const;

protected:
    void exchange(DeviceCommandProcessor* processor, DeviceTaggedRequest& request) override;
    QString progressText() const override;
};

class ModulatorS2WriteThread : public ModulatorS2ThreadBase
{
    Q_OBJECT
public:
    using ModulatorS2ThreadBase::ModulatorS2ThreadBase;
    // The writes of the action's parts; throws Exception for a set of another modulation.
    int prepare(const ModulatorS2ActionBase& action);

protected:
    void exchange(DeviceCommandProcessor* processor, DeviceTaggedRequest& request) override;
    QString progressText() const override;
};

// The board's read (64) and write (128, 129) under a progress dialog over the main window;
// "not handled" for any other action.
int runModulatorS2Action(Device* board, DeviceAction* action);
// Stores a finished read or write, and the master's slave records after it; false always.
bool modulatorS2ActionFinished(Device* board, DeviceAction* action);

}  // namespace ModulatorOem
