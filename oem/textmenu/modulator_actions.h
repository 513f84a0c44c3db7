/*
 * Carries one text-menu request of a modulator: which sections are meant, the input, modulation
 * and HF sets, and a status text that grows piece by piece. The sections and the string source are
 * fixed at construction, while the sets come in later through the setters and hold their initial
 * values until then. The read and write classes differ only in their name and their default action
 * type. applyToDevice copies the sets of the listed sections into a device's settings.
 */
#pragma once

#include <QList>
#include <QSharedPointer>
#include <QString>

#include "device/model/device_action.h"
#include "oem/modulation/hf_output_params.h"
#include "oem/modulation/modulation_params.h"
#include "oem/tuner/tuner_params.h"

class Device;
class TextMenuStringSource;

namespace ModulatorOem {

// A read or write request of a text-menu modulator page: the sections, the sets written or
// read, and the status text the board collects.
class ModulatorStrActionBase : public DeviceAction
{
public:
    QList<int> sections() const { return m_sections; }
    bool hasSection(int id) const { return m_sections.contains(id); }
    QSharedPointer<TextMenuStringSource> stringSource() const { return m_strings; }

    int inputMode() const { return m_inputMode; }
    // Builds a new object from the stored set; new values get in through setInput, which replaces
    // the mode along with them.
    TunerOem::TunerParams tunerParams() const { return TunerOem::TunerParams(m_tuner); }
    void setInput(int mode, const TunerOem::TunerParams& tuner);

    // Empty until a set is given, so test it before use, as modulatorSParamsToMenu does.
    Modulation::ModulationParamsPtr modulationParams() const { return m_modulation; }
    void setModulationParams(const Modulation::ModulationParamsPtr& params)
    {
        m_modulation = params;
    }

    HfOutputParams hfOutputParams() const { return HfOutputParams(m_hf); }
    void setHfOutputParams(const HfOutputParams& params) { m_hf.assign(params); }

    QString text() const { return m_text; }
    // Adds no separator, so line breaks must be part of the text passed in.
    void appendText(const QString& text) { m_text += text; }

    // Stores the listed sections' sets in the device's settings: input, then modulator, then
    // HF. A section 3 without a modulation set leaves the stored one. Always 0.
    int applyToDevice(Device* device) const;

protected:
    ModulatorStrActionBase(const QList<int>& sections,
                           const QSharedPointer<TextMenuStringSource>& strings, int32_t type);

private:
    const QList<int> m_sections;
    // May be null; applyToDevice then stores an empty input text.
    const QSharedPointer<TextMenuStringSource> m_strings;
    // Decides whether m_tuner counts: in a mode other than Tuner, applyToDevice removes the
    // device's tuner node even though m_tuner still holds values.
    int m_inputMode = InputMode::None;
    TunerOem::TunerParams m_tuner;
    Modulation::ModulationParamsPtr m_modulation;
    HfOutputParams m_hf;
    QString m_text;
};

class ModulatorStrReadAction : public ModulatorStrActionBase
{
public:
    static constexpr char kName[] = "mod-reader";
    ModulatorStrReadAction(const QList<int>& sections,
                           const QSharedPointer<TextMenuStringSource>& strings,
                           int32_t type = DeviceAction::Poll)
        : ModulatorStrActionBase(sections, strings, type)
    {
    }
    const char* name() const override { return kName; }
};

class ModulatorStrWriteAction : public ModulatorStrActionBase
{
public:
    static constexpr char kName[] = "mod-writer";
    ModulatorStrWriteAction(const QList<int>& sections,
                            const QSharedPointer<TextMenuStringSource>& strings,
                            int32_t type = DeviceAction::Write)
        : ModulatorStrActionBase(sections, strings, type)
    {
    }
    const char* name() const override { return kName; }
};

}  // namespace ModulatorOem
