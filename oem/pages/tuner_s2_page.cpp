/*
 * Shows an editor and a status text for each tuner and turns the editors' values into read and
 * write actions. loadFromModel fills the editors from the board's stored settings, createAction
 * collects their sets for a write, and actionDone shows the answer and clears the changed marks.
 * An edit travels from the editor through a signal mapper to onTunerChange, which keeps the mark
 * in the tuner's record, and updateChanged joins the records into the page's mark. A record's
 * index is the tuner number everywhere, from the settings node to the set inside an action. An
 * event filter on the parent widget refits the rows when the room changes.
 */
#include "oem/pages/tuner_s2_page.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QSignalMapper>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "core/device_error_text.h"
#include "core/exception.h"
#include "core/tree_text.h"
#include "device/model/device.h"
#include "gui_base/twidget.h"
#include "oem/pages/tuner_settings_widgets.h"
#include "oem/tuner/tuner_actions.h"
#include "oem/tuner/tuner_board.h"

namespace TunerOemUi {

namespace {

constexpr int kControlBoard = 385;
constexpr int kControlBoard16 = 386;
constexpr int kDualTuner = 641;
constexpr int kSingleTuner = 961;
constexpr int kModulatorTypes[] = {513, 577, 769, 897};

}  // namespace

TunerS2Page::TunerS2Page(Device* board, int tunerCount, QWidget* parent)
    : DevicePage(board, parent), m_mapper(new QSignalMapper(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_mapper, &QSignalMapper::mappedInt, this, &TunerS2Page::onTunerChange);
    for (int i = 0; i < tunerCount; ++i) {
        TunerUiRecord r;
        r.settingsBox = new tgroupbox(this);
        r.settingsBox->setObjectName(QStringLiteral("tuner_%1").arg(i));
        auto* row = new QBoxLayout(QBoxLayout::LeftToRight, r.settingsBox);
        r.row = row;
        r.editor = new TunerLongSettingsWidget(nullptr);
        // Long captions (Ukrainian) leave the ranges little room on the smallest window: they
        // break at the dash rather than push the page wider than the view.
        r.editor->frequencyRangeLabel()->setWordWrap(true);
        r.editor->symbolRateRangeLabel()->setWordWrap(true);
        row->addWidget(r.editor, 0, Qt::AlignTop);
        r.statusBox = new tgroupbox(r.settingsBox);
        row->addWidget(r.statusBox, 1);
        auto* statusRow = new QHBoxLayout(r.statusBox);
        r.statusLabel = new tlabel(r.statusBox);
        // Status lines come from the board: never markup.
        r.statusLabel->setTextFormat(Qt::PlainText);
        statusRow->addWidget(r.statusLabel, 0, Qt::AlignTop);
        layout->addWidget(r.settingsBox);
        // The changed signal does not say which tuner it came from, so the mapper supplies the
        // index. It must be the record's position in m_records, because onTunerChange uses it to
        // find the record.
        m_mapper->setMapping(r.editor, i);
        connect(r.editor, &TunerLongSettingsWidget::changed, m_mapper,
                qOverload<>(&QSignalMapper::map));
        m_records.append(r);
    }
    layout->addStretch(1);
    if (!m_records.isEmpty()) {
        // The status names are padded with dots, which line up only in a fixed-pitch font.
        QFont mono(QStringLiteral("Monospace"));
        mono.setStyleHint(QFont::TypeWriter);
        // pointSize() is -1 for a font sized in pixels; the fixed-pitch font then keeps its own
        // size.
        const int size = m_records.first().statusLabel->font().pointSize();
        if (size > 0)
            mono.setPointSize(size + 1);
        // The status font is set after all rows exist because its size is derived from the first
        // label, so every tuner's lines get the same font.
        for (const TunerUiRecord& r : std::as_const(m_records))
            r.statusLabel->setFont(mono);
    }
    addPageAction(DevicePageActionType::Poll);
    addPageAction(DevicePageActionType::Defaults);
    addPageAction(DevicePageActionType::Write);
    relang();
    // The base constructor takes the first parent before event() of this class can be reached, so
    // the filter for that parent is installed here. Later parents are handled in event().
    if (parent)
        parent->installEventFilter(this);
}

QString TunerS2Page::title() const
{
    return QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Настройки тюнера");
}

void TunerS2Page::relang()
{
    DevicePage::relang();
    for (int i = 0; i < m_records.size(); ++i) {
        const TunerUiRecord& r = m_records.at(i);
        r.settingsBox->setTitle(
            QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Тюнер %1").arg(i + 1));
        r.editor->relang();
        r.statusBox->setTitle(
            QCoreApplication::translate("TunerOem::TunerS2DualBoardOem", "Состояние"));
    }
}

TunerLongSettingsWidget* TunerS2Page::editor(int tuner) const
{
    // An index outside the records gives null, negative ones included; the range setters rely on
    // this to ignore such a tuner.
    return tuner >= 0 && tuner < m_records.size() ? m_records.at(tuner).editor : nullptr;
}

tlabel* TunerS2Page::statusLabel(int tuner) const
{
    return tuner >= 0 && tuner < m_records.size() ? m_records.at(tuner).statusLabel : nullptr;
}

void TunerS2Page::setFrequencyRange(int tuner, const ValueRange& kHz)
{
    if (TunerLongSettingsWidget* e = editor(tuner))
        e->setFrequencyRange(kHz);
}

void TunerS2Page::setSymbolRateRange(int tuner, const ValueRange& ksyms)
{
    if (TunerLongSettingsWidget* e = editor(tuner))
        e->setSymbolRateRange(ksyms);
}

bool TunerS2Page::lnbPowerHidden(const Device* board)
{
    // A board with no master, or with one that is neither of the two control board types, keeps
    // its LNB supply on offer.
    const Device* master = board ? board->master() : nullptr;
    if (!master || (master->hardwareType() != kControlBoard &&
                    master->hardwareType() != kControlBoard16))
        return false;
    int dual = 0;
    int single = 0;
    int modulators = 0;
    for (const Device* slave : master->slaves()) {
        if (!slave)
            continue;
        const int type = slave->hardwareType();
        // Each comparison adds 0 or 1, so a slave raises the count of its own kind only.
        dual += type == kDualTuner;
        single += type == kSingleTuner;
        modulators += std::find(std::begin(kModulatorTypes), std::end(kModulatorTypes), type) !=
                      std::end(kModulatorTypes);
    }
    // The two tuner kinds are counted apart: two dual tuners and two modulators hide the supply,
    // while one dual, one single and three modulators do not.
    return (single > 1 || dual > 1) && modulators > 1;
}

void TunerS2Page::loadFromModel()
{
    // The board kinds sit above the pages, so the class name tells a dual board; the single
    // board derives from it.
    if (!device() || !device()->inherits("TunerOem::TunerS2DualBoardOem"))
        return;
    const bool hidden = lnbPowerHidden(device());
    for (int i = 0; i < m_records.size(); ++i) {
        TunerUiRecord& r = m_records[i];
        // The Latin-1 name is a temporary that lives until the end of this statement, so the
        // pointer may be used inside the call but not kept. The node returned is a copy that must
        // be freed below.
        tree_node* node = device()->copySettingsNode(
            TunerOem::TunerS2OemBase::tunerNodeName(i).toLatin1().constData());
        // Without a stored parameter set the editor keeps its present values; the hidden state and
        // the changed mark are still brought up to date.
        if (const tree_node* set = tree_node_find_child(node, TunerOem::TunerParams::kTypeId)) {
            TunerOem::TunerParams p;
            p.fromNode(set);
            // setParams announces a change against the editor's previous set. Blocking the editor
            // keeps that from reaching onTunerChange, since loading is not an edit; the former
            // blocking state is put back afterwards.
            const bool blocked = r.editor->blockSignals(true);
            r.editor->setParams(p);
            r.editor->blockSignals(blocked);
        }
        tree_free(node);
        r.editor->setLnbPowerHidden(hidden);
        r.changed = false;
    }
    setChanged(false);
}

void TunerS2Page::localAction(int type)
{
    if (type == DevicePageActionType::Defaults)
        setDefaults();
}

void TunerS2Page::setDefaults()
{
    if (m_records.isEmpty())
        return;
    TunerOem::TunerParams p;
    const TunerLongSettingsWidget* first = m_records.first().editor;
    // The first tuner's range sets the defaults for all tuners. Its lower end is taken as the
    // frequency when TunerFrequency accepts it, otherwise TunerFrequency's own default is used;
    // the symbol rate is the lower end of the first tuner's range.
    const uint lowest = first->frequencyRange().unsignedMinimum();
    p.setFrequency(TunerOem::TunerFrequency::inRange(lowest)
                       ? lowest
                       : TunerOem::TunerFrequency::defaultValue());
    p.setSymbolRate(first->symbolRateRange().minimum);
    for (const TunerUiRecord& r : std::as_const(m_records)) {
        r.editor->setParams(p);
        r.statusLabel->clear();
    }
    // Emptied status boxes can need less width, so a row that was stacked may fit side by side
    // again.
    arrange();
}

bool TunerS2Page::confirmLnbPower(int poweredSets)
{
    // With no powered set there is nothing to ask, and the write goes on without a dialog.
    if (poweredSets == 0)
        return true;
    QMessageBox box(this);
    box.setWindowTitle(QCoreApplication::translate("QObject", "Подтверждение"));
    box.setIcon(QMessageBox::Warning);
    // The text carries bold and line break tags, so the format is set rather than left to
    // detection.
    box.setTextFormat(Qt::RichText);
    box.setText(QCoreApplication::translate(
        "TunerOem::TunerS2OemBase",
        "<b>Вы включили питание LNB!</b><br>Убедитесь, что ко входу тюнера не подключено "
        "оборудование,<br>которое может при этом выйти из строя.<br>Если вы не уверены - "
        "отмените и проконсультируйтесь с поставщиком оборудования."));
    box.setInformativeText(
        QCoreApplication::translate("TunerOem::TunerS2OemBase", "Применить выбранные настройки?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::Cancel);
    // Cancel is the default button, so pressing Enter at once does not switch the supply on;
    // closing the box counts as a refusal too.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

DeviceAction* TunerS2Page::createAction(int type, QString* error, QWidget** focus)
{
    // Gives null both for no device and for a device of another class; each case below reports
    // that with its own error number.
    auto* board = qobject_cast<TunerOem::TunerS2OemBase*>(device());
    switch (type) {
    case DevicePageActionType::Poll:
        if (!board) {
            if (error)
                *error = internalErrorText(kNoTunerBoardError);
            return nullptr;
        }
        return new TunerOem::TunerS2ReadAction(board->createStringSource(), type);
    case DevicePageActionType::Write:
    case DevicePageActionType::WriteOnLeave: {
        if (!board) {
            if (error)
                *error = internalErrorText(kNoTunerBoardWriteError);
            return nullptr;
        }
        // Owned here until release(), so an invalid editor or a refused confirmation frees the
        // action instead of leaking it.
        auto write = std::make_unique<TunerOem::TunerS2WriteAction>(board->createStringSource(),
                                                                    type);
        int powered = 0;
        for (int i = 0; i < m_records.size(); ++i) {
            try {
                // params() throws when a choice is missing. The exception carries the message and
                // the widget to focus, and the first tuner that fails ends the whole write, so no
                // partial set is sent.
                const TunerOem::TunerParams p = m_records.at(i).editor->params();
                write->setParams(i, p);
                // Counts the sets that feed an LNB. With two tuners at Vertical and Off the count
                // is 1, and one question covers the whole write.
                powered += p.lnbPower() != TunerOem::LnbPower::Off;
            } catch (const GuiException& e) {
                if (error)
                    *error = e.message();
                if (focus)
                    *focus = e.widget;
                return nullptr;
            }
        }
        // A refusal is not an error: the caller gets an action of the empty kind and the error
        // text stays untouched, while the null returns in this method go with an error.
        if (!confirmLnbPower(powered))
            return new DeviceActionNone;
        return write.release();
    }
    default:
        if (error)
            *error = internalErrorText(kUnknownActionError);
        return nullptr;
    }
}

void TunerS2Page::actionDone(DeviceAction* action)
{
    // Guards the static_cast below; results of other kinds of action leave the page as it is.
    if (!TunerOem::TunerS2ActionBase::isTunerAction(action))
        return;
    const auto* done = static_cast<const TunerOem::TunerS2ActionBase*>(action);
    switch (action->type()) {
    case DevicePageActionType::Poll:
        for (int i = 0; i < m_records.size(); ++i) {
            const TunerUiRecord& r = m_records.at(i);
            // A tuner missing from the answer is shown with a default-constructed set, so values
            // of an earlier poll do not stay on screen as if they were current.
            r.editor->setParams(done->hasParams(i) ? done->params(i) : TunerOem::TunerParams());
            showStatus(i, done->status(i));
        }
        // Must follow the loop: each setParams may report a change through the mapper, and this
        // clears the marks it left.
        clearChanged();
        break;
    // A save on leaving is a write too.
    case DevicePageActionType::Write:
    case DevicePageActionType::WriteOnLeave:
        // The editors already hold what was written, so only the status texts are replaced.
        for (int i = 0; i < m_records.size(); ++i)
            showStatus(i, done->status(i));
        clearChanged();
        break;
    default:
        break;
    }
}

void TunerS2Page::showStatus(int tuner, const QString& text)
{
    // The board ends its lines with CR LF; a label breaks at the LF alone.
    const TunerUiRecord& r = m_records.at(tuner);
    // replace() works in place, so it is given a copy; the caller's text is const.
    r.statusLabel->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The boxes above the label take its new height at once, so a scrolling page is as tall
    // as all its lines.
    r.statusBox->updateGeometry();
    r.settingsBox->updateGeometry();
    arrange();
}

void TunerS2Page::arrange(int width)
{
    for (const TunerUiRecord& r : std::as_const(m_records)) {
        // Adds up what a side-by-side row needs, from minimum size hints, so the answer does not
        // depend on the row's present direction. With an editor of 400, a status of 300, spacing 6
        // and margins of 18 in all, the sum is 724: a width of 724 keeps them beside each other,
        // 723 stacks them. Each tuner's row is decided separately.
        const QMargins m = r.settingsBox->contentsMargins() + r.row->contentsMargins();
        const int both = r.editor->minimumSizeHint().width() +
                         r.statusBox->minimumSizeHint().width() + r.row->spacing() + m.left() +
                         m.right() + layout()->contentsMargins().left() +
                         layout()->contentsMargins().right();
        const auto direction = width >= both ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (r.row->direction() != direction)
            r.row->setDirection(direction);
    }
}

void TunerS2Page::arrange()
{
    // The room is the view's, not the page's: a page held wide by its layout would never
    // give it back.
    arrange(parentWidget() ? parentWidget()->width() : width());
}

bool TunerS2Page::event(QEvent* event)
{
    // At ParentAboutToChange parentWidget() is still the old parent, and at ParentChange it is
    // already the new one. The filter is therefore removed before the base handles the event and
    // installed after it; a page left without a parent gets none.
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    const bool done = DevicePage::event(event);
    if (event->type() == QEvent::ParentChange && parentWidget())
        parentWidget()->installEventFilter(this);
    // Before the page is shown or placed the width may not be the final one, so the rows are
    // fitted again at both moments.
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange)
        arrange();
    return done;
}

bool TunerS2Page::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        arrange();
    // The resize is only observed: the base decides whether the event is consumed, so the parent
    // still gets its own.
    return DevicePage::eventFilter(watched, event);
}

void TunerS2Page::onTunerChange(int tuner)
{
    if (tuner < 0 || tuner >= m_records.size())
        return;
    // The editor is asked for its state because the mapper passes on only the index, not the flag
    // the signal carried.
    m_records[tuner].changed = m_records.at(tuner).editor->isChanged();
    updateChanged();
}

void TunerS2Page::updateChanged()
{
    // Joined over all records, so undoing the edit in one tuner does not clear the mark while
    // another is still edited.
    bool any = false;
    for (const TunerUiRecord& r : std::as_const(m_records))
        any = any || r.changed;
    setChanged(any);
}

void TunerS2Page::clearChanged()
{
    // Resets the records as well as the page: a mark left in a record would come back at the next
    // updateChanged.
    for (TunerUiRecord& r : m_records)
        r.changed = false;
    setChanged(false);
}

}  // namespace TunerOemUi
