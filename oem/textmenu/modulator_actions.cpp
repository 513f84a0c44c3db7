#include "oem/textmenu/modulator_actions.h"

#include "core/tree_ptr.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "device/textmenu/text_menu_string_source.h"

namespace ModulatorOem {

namespace {

// Replaces the device's node of that name by the set's node, or removes it when there is none.
void putOrRemove(Device* device, tree_node* node, const char* name)
{
    if (!node) {
        device->removeSettingsNode(name);
        return;
    }
    device->putSettingsNode(tree_ptr(node));
}

}  // namespace

ModulatorStrActionBase::ModulatorStrActionBase(const QList<int>& sections,
                                               const QSharedPointer<TextMenuStringSource>& strings,
                                               int32_t type)
    : DeviceAction(type), m_sections(sections), m_strings(strings)
{
}

void ModulatorStrActionBase::setInput(int mode, const TunerOem::TunerParams& tuner)
{
    m_inputMode = mode;
    m_tuner.assign(tuner);
}

int ModulatorStrActionBase::applyToDevice(Device* device) const
{
    if (!device)
        return 0;
    if (hasSection(InputSection)) {
        // A mode without a menu text is kept as an empty value, not as no value.
        const QString text = m_strings ? InputMode::menuText(m_inputMode, *m_strings) : QString();
        putOrRemove(device, tree_node_new("input", text.toUtf8().constData()), "input");
        putOrRemove(device, m_inputMode == InputMode::Tuner ? m_tuner.toNode() : nullptr,
                    TunerOem::TunerParams::kTypeId);
    }
    // No set read or given: the stored one stays.
    if (hasSection(ModulatorSection) && m_modulation)
        putOrRemove(device, m_modulation->toNode(), Modulation::ModulationParams::kTypeId);
    if (hasSection(HfSection))
        putOrRemove(device, m_hf.toNode(), HfOutputParams::kTypeId);
    return 0;
}

}  // namespace ModulatorOem
