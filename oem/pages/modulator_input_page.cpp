/*
 * Lets the user choose the board's input and edit the tuner settings, and shows the status text
 * the board sends back. Stored settings enter through loadFromModel(), createAction() turns the
 * fields into a read or write action, and actionDone() brings the result back to the screen. Each
 * of these loads ends in rebase(), which makes the shown state the reference that updateChanged()
 * compares with. While m_settling is set, fields filled by code do not mark the page as edited.
 */
#include "oem/pages/modulator_input_page.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/device_error_text.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/twidget.h"
#include "oem/modulation/modulator_device_base.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "oem/textmenu/modulator_actions.h"
#include "oem/tuner/tuner_s2_info.h"

namespace ModulatorOemUi {

namespace {

// Handed to internalErrorText() when createAction() gets a type that is neither a poll nor a
// write.
constexpr int kUnknownTypeError = 5647;

// Null for a null device or one that is not a modulator board, so callers have to expect an empty
// source.
QSharedPointer<TextMenuStringSource> stringsOf(Device* device)
{
    auto* board = qobject_cast<ModulatorOem::ModulatorDeviceBase*>(device);
    return board ? board->createStringSource() : QSharedPointer<TextMenuStringSource>();
}

}  // namespace

ModulatorSInputPage::ModulatorSInputPage(Device* device, QWidget* parent)
    : DevicePage(device, parent),
      m_modeLabel(new tlabel),
      m_tunerButton(new tradiobutton),
      m_otherButton(new tradiobutton),
      m_tuner(new TunerOemUi::TunerShortSettingsWidget),
      m_status(new tlabel),
      m_inputGroup(new tgroupbox),
      m_statusGroup(new tgroupbox)
{
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(m_modeLabel);
    modeRow->addSpacing(8);
    modeRow->addWidget(m_tunerButton);
    modeRow->addWidget(m_otherButton);
    modeRow->addStretch();
    // The tuner's own margins would come on top of the group's, and its long captions may
    // wrap: the page stays narrow in every language.
    if (QLayout* tunerLayout = m_tuner->layout())
        tunerLayout->setContentsMargins(0, 0, 0, 0);
    // A label with a buddy captions an input; labels without one keep their wrapping as it is.
    for (QLabel* caption : m_tuner->findChildren<QLabel*>())
        if (caption->buddy())
            caption->setWordWrap(true);
    auto* inputLayout = new QVBoxLayout(m_inputGroup);
    inputLayout->addLayout(modeRow);
    inputLayout->addWidget(m_tuner);
    // Checked before the toggled connection below exists, so the tuner has to be disabled by hand
    // here.
    m_otherButton->setChecked(true);
    m_tuner->setEnabled(false);
    m_tuner->setSymbolRateRange(TunerOem::TunerS2DualInfo().symbolRateRange(0));
    connect(m_tunerButton, &QAbstractButton::toggled, m_tuner, &QWidget::setEnabled);

    // Board text, shown as it came.
    m_status->setTextFormat(Qt::PlainText);
    m_status->setMinimumHeight(120);
    QFont mono(QStringLiteral("Monospace"));
    // The hint makes Qt pick another typewriter font where no family called Monospace is
    // installed.
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPointSize(m_status->font().pointSize() + 1);
    m_status->setFont(mono);
    auto* statusLayout = new QVBoxLayout(m_statusGroup);
    statusLayout->addWidget(m_status);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_inputGroup);
    layout->addWidget(m_statusGroup);
    layout->addStretch();

    addPageAction(DeviceAction::Poll);
    addPageAction(DeviceAction::Defaults);
    addPageAction(DeviceAction::Write);

    // The tuner button's signal is enough for both buttons, since updateChanged() looks at that
    // button alone.
    connect(m_tunerButton, &QAbstractButton::toggled, this, [this] { updateChanged(); });
    connect(m_tuner, &TunerOemUi::TunerSettingsWidgetBase::changed, this, [this](bool edited) {
        m_tunerEdited = edited;
        updateChanged();
    });
    // The labels, buttons and groups were created without text and get it here.
    relang();
}

QString ModulatorSInputPage::title() const
{
    // The context names the board class, not this page; a string looked up under another context
    // would stay in its source language.
    return QCoreApplication::translate(
        "ModulatorOem::ModulatorDvbSBoardOEM", "Настройка входа и состояние");
}

void ModulatorSInputPage::relang()
{
    DevicePage::relang();
    m_statusGroup->setTitle(QCoreApplication::translate(
        "ModulatorOem::ModulatorDvbSBoardOEM", "Состояние"));
    m_inputGroup->setTitle(QCoreApplication::translate(
        "ModulatorOem::ModulatorDvbSBoardOEM", "Настройка входа"));
    m_modeLabel->setText(QCoreApplication::translate(
        "ModulatorOem::ModulatorDvbSBoardOEM", "Режим"));
    m_tunerButton->setText(QCoreApplication::translate(
        "ModulatorOem::ModulatorDvbSBoardOEM", "Тюнер"));
    m_otherButton->setText(QCoreApplication::translate(
        "ModulatorOem::ModulatorDvbSBoardOEM", "Другой"));
    m_tuner->relang();
}

int ModulatorSInputPage::inputMode() const
{
    if (m_tunerButton->isChecked())
        return ModulatorOem::InputMode::Tuner;
    if (m_otherButton->isChecked())
        return ModulatorOem::InputMode::ExternalClock;
    return ModulatorOem::InputMode::None;
}

// A mode other than Tuner selects the other button. A reported 0 is therefore shown like 2, and
// inputMode() then returns 2.
void ModulatorSInputPage::showMode(int mode)
{
    if (mode == ModulatorOem::InputMode::Tuner)
        m_tunerButton->setChecked(true);
    else
        m_otherButton->setChecked(true);
}

void ModulatorSInputPage::loadFromModel()
{
    Device* dev = device();
    if (!dev)
        return;
    // Holds back updateChanged() while the buttons and the tuner are filled.
    m_settling = true;
    if (tree_node* node = dev->copySettingsNode("input")) {
        // The stored mode is menu text and can be decoded only with the board's strings; without
        // them the buttons stay as they are.
        const QSharedPointer<TextMenuStringSource> strings = stringsOf(dev);
        if (strings)
            showMode(ModulatorOem::InputMode::fromMenuText(
                QString::fromUtf8(tree_node_value(node)), *strings));
        // The node is a copy this method has to free; its text has already been converted.
        tree_free(node);
    }
    // Without a stored tuner node the tuner fields keep what they show.
    if (tree_node* node = dev->copySettingsNode(TunerOem::TunerParams::kTypeId)) {
        TunerOem::TunerParams tuner;
        tuner.fromNode(node);
        tree_free(node);
        m_tuner->setParams(tuner);
    }
    m_settling = false;
    rebase();
}

DeviceAction* ModulatorSInputPage::createAction(int type, QString* error, QWidget** focus)
{
    const QSharedPointer<TextMenuStringSource> strings = stringsOf(device());
    if (type == DeviceAction::Poll)
        return new ModulatorOem::ModulatorStrReadAction(
            {ModulatorOem::StatusSection, ModulatorOem::InputSection}, strings, type);
    // The caller may pass null for error or focus, so both are tested before use.
    if (type != DeviceAction::Write && type != DeviceAction::WriteOnLeave) {
        if (error)
            *error = internalErrorText(kUnknownTypeError);
        return nullptr;
    }
    try {
        // Read before the action is created, so a refused field leaves no half-built action
        // behind. The tuner is read in either mode, so its fields must be acceptable even when the
        // other input is chosen.
        const TunerOem::TunerParams tuner = m_tuner->params();
        auto* action = new ModulatorOem::ModulatorStrWriteAction(
            {ModulatorOem::InputSection, ModulatorOem::StatusSection}, strings, type);
        action->setInput(inputMode(), tuner);
        return action;
    } catch (const GuiException& e) {
        if (error)
            *error = e.message();
        if (focus)
            *focus = e.widget;
        return nullptr;
    }
}

void ModulatorSInputPage::localAction(int type)
{
    if (type != DeviceAction::Defaults)
        return;
    m_settling = true;
    m_otherButton->setChecked(true);
    m_tuner->setParams(TunerOem::TunerParams());
    m_settling = false;
    // Defaults are not an edit: the page stays as marked.
    const bool wasChanged = isChanged();
    // rebase() ends with setChanged(false), so the mark is read before it and put back after it.
    rebase();
    setChanged(wasChanged);
}

void ModulatorSInputPage::actionDone(DeviceAction* action)
{
    if (!action)
        return;
    // Relies on the page being handed its own actions, as createAction() makes them.
    auto* result = static_cast<ModulatorOem::ModulatorStrActionBase*>(action);
    if (action->type() == DeviceAction::Poll) {
        m_settling = true;
        showMode(result->inputMode());
        // In another mode the tuner fields keep their values, ready for a switch back to the
        // tuner.
        if (result->inputMode() == ModulatorOem::InputMode::Tuner)
            m_tuner->setParams(result->tunerParams());
        m_settling = false;
    } else if (action->type() != DeviceAction::Write &&
               action->type() != DeviceAction::WriteOnLeave) {
        // Other types leave the status text, the reference and the changed mark alone.
        return;
    }
    // Reached after a poll and after a write. A write leaves the fields untouched, and they become
    // the new reference.
    m_status->setText(result->text());
    rebase();
}

void ModulatorSInputPage::rebase()
{
    // The tuner widget compares with what it shows now (its ranges may have moved a value).
    m_settling = true;
    // params() throws when a field is refused; the tuner then keeps its earlier reference, and the
    // page is still marked unchanged.
    try {
        m_tuner->setParams(m_tuner->params());
    } catch (const GuiException&) {
    }
    // Cleared outright, not restored, so a caller's own settling also ends here.
    m_settling = false;
    m_baseTuner = m_tunerButton->isChecked();
    m_tunerEdited = false;
    setChanged(false);
}

void ModulatorSInputPage::updateChanged()
{
    if (m_settling)
        return;
    // With the tuner as reference, choosing the other input gives false against true and marks the
    // page; switching back clears the mark unless the tuner's fields differ too.
    setChanged(m_tunerButton->isChecked() != m_baseTuner || m_tunerEdited);
}

}  // namespace ModulatorOemUi
