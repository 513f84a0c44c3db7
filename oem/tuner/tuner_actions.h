#pragma once

#include <QMap>
#include <QSharedPointer>
#include <QString>

#include "device/model/device_action.h"
#include "oem/tuner/tuner_params.h"

class Device;
class TextMenuStringSource;

namespace TunerOem {

// "tuner_<i>": the settings child holding tuner i's set (0-based).
QString tunerNodeName(int tuner);

// The items a tuner settings menu is written with: the six values, without the LO when it is 0
// and without tone and LNB input when the power is off, and the profile "Broadcast".
QMap<QString, QString> tunerMenuValues(const TunerParams& params,
                                       const TextMenuStringSource& strings);
// The set a tuner settings menu shows; what it cannot read keeps the defaults.
TunerParams tunerParamsFromMenuValues(const QMap<QString, QString>& items,
                                      const TextMenuStringSource& strings);

// What a tuner board's page asks of it: the sets and statuses by tuner index.
class TunerS2ActionBase : public DeviceAction
{
public:
    TunerS2ActionBase(QSharedPointer<const TextMenuStringSource> strings, int32_t type);

    QSharedPointer<const TextMenuStringSource> strings() const { return m_strings; }
    TunerParams params(int tuner) const;
    bool hasParams(int tuner) const;
    void setParams(int tuner, const TunerParams& params);
    QString status(int tuner) const;
    void setStatus(int tuner, const QString& text);

    // Writes the sets of tuners 0..tunerCount-1 into the device settings, removing the node of
    // a tuner without a set; 0 or the first failure's code.
    int storeParams(Device& device, int tunerCount) const;
    int storeTunerNode(int tuner, Device& device) const;

    static bool isTunerAction(const DeviceAction* action);

private:
    QSharedPointer<const TextMenuStringSource> m_strings;
    std::map<int, TunerParams> m_params;
    QMap<int, QString> m_status;
};

class TunerS2ReadAction : public TunerS2ActionBase
{
public:
    static constexpr char kName[] = "tuner-s2-reader";
    using TunerS2ActionBase::TunerS2ActionBase;
    const char* name() const override { return kName; }
};

class TunerS2WriteAction : public TunerS2ActionBase
{
public:
    static constexpr char kName[] = "tuner-s2-writer";
    using TunerS2ActionBase::TunerS2ActionBase;
    const char* name() const override { return kName; }
};

// Runs a read (64) or write (128, 129) of the tuner menus labelled `tunerLabels` (index order)
// under a modal progress dialog over the main window; "not handled" for anything else.
int runTunerAction(Device* board, TunerS2ActionBase* action, const QStringList& tunerLabels);

}  // namespace TunerOem
