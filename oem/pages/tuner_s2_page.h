#pragma once

#include <QList>

#include "device/widgets/device_page.h"
#include "oem/modulation/value_range.h"

class QBoxLayout;
class QSignalMapper;
class tgroupbox;
class tlabel;

namespace TunerOemUi {

class TunerLongSettingsWidget;

// What the page keeps of one tuner.
struct TunerUiRecord
{
    tgroupbox* settingsBox = nullptr;
    tgroupbox* statusBox = nullptr;
    TunerLongSettingsWidget* editor = nullptr;
    tlabel* statusLabel = nullptr;
    QBoxLayout* row = nullptr;  // editor and status side by side, or the status below
    bool changed = false;
};

// "Настройки тюнера": the only page of the tuner boards, one editor and the last status text
// per tuner; it asks before a write that switches an LNB supply on.
class TunerS2Page : public DevicePage
{
    Q_OBJECT
public:
    static constexpr int kNoTunerBoardError = 1330;
    static constexpr int kNoTunerBoardWriteError = 1331;
    static constexpr int kUnknownActionError = 5745;

    TunerS2Page(Device* board, int tunerCount, QWidget* parent = nullptr);

    const char* key() const override { return "tuner_s2_page"; }
    QString title() const override;
    void relang() override;
    void loadFromModel() override;
    DeviceAction* createAction(int type, QString* error, QWidget** focus) override;
    void localAction(int type) override;
    void actionDone(DeviceAction* action) override;

    // Ignored for an index at or past the tuner count.
    void setFrequencyRange(int tuner, const ValueRange& kHz);
    void setSymbolRateRange(int tuner, const ValueRange& ksyms);

    int tunerCount() const { return int(m_records.size()); }
    TunerLongSettingsWidget* editor(int tuner) const;
    tlabel* statusLabel(int tuner) const;

    // Whether the board's control board carries so many tuner and modulator boards that the
    // LNB supply is not offered.
    static bool lnbPowerHidden(const Device* board);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private Q_SLOTS:
    void onTunerChange(int tuner);

private:
    // The status beside its editor when `width` holds both, else below it.
    void arrange(int width);
    void arrange();
    void showStatus(int tuner, const QString& text);
    void updateChanged();
    void clearChanged();
    void setDefaults();
    // True when the write may go ahead; asks once when any set feeds an LNB.
    bool confirmLnbPower(int poweredSets);

    QList<TunerUiRecord> m_records;
    QSignalMapper* m_mapper;
};

}  // namespace TunerOemUi
