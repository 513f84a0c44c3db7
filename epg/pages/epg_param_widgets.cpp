/*
 * Provides the widgets that edit the EPG broadcast and selection parameters, and a dialog that
 * lists the properties of the device's EPG module. In both parameter widgets setParams fills the
 * controls from a structure, and params reads them back, checks them and throws, mostly with the
 * control to be corrected. The broadcast form keeps one dependency throughout: the far schedule
 * can be on only while the near one is. It also lays itself out in a wide or a narrow form, and
 * its size hints, height for width and resize handling have to use the same width limit. Call
 * retranslate after a language change; it refills the boxes but keeps their values.
 */
#include "epg/pages/epg_param_widgets.h"

#include "core/exception.h"
#include "core/number_text.h"
#include "epg/model/tepg_base.h"
#include "gui_base/button_row_layout.h"
#include "gui_base/common_ops.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/ttableview.h"
#include "gui_base/twidget.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QResizeEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace EpgUi {

namespace {

// These limits serve as spin box ranges, as label texts and as the checks in params. The defaults
// replace an out-of-range period of a part that is switched off.
constexpr int kPfMin = 50, kPfMax = 2000, kPfDefault = 500;
constexpr int kNearMin = 1000, kNearMax = 10000, kNearDefault = 8000;
constexpr int kFarMin = 1000, kFarMax = 30000, kFarDefault = 20000;
// What the near and far schedules may cover together, in units of four days.
constexpr int kTotalUnits = 16;

// The day and the milliseconds into it are taken as UTC, so the local result may fall on a
// neighbouring date.
QDateTime local_of(uint32_t day, uint32_t ms)
{
    QDateTime utc;
    dvbtime_to_qdatetime(dvb_time{day, ms}, &utc);
    return utc.toLocalTime();
}

// The text broken at the blank nearest its middle.
QString in_two_lines(QString text)
{
    // On equal distance the earlier blank wins: "aaa bbb ccc" has its middle at 5 and blanks at 3
    // and 7, and is broken at 3. The blank is replaced in place, so the length stays the same.
    const qsizetype middle = text.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char(' ') && (best < 0 || qAbs(i - middle) < qAbs(best - middle)))
            best = i;
    // Text without a blank, or with its only blank at the start, stays on one line.
    if (best > 0)
        text[best] = QLatin1Char('\n');
    return text;
}

// horizontalAdvance does not break lines, so the text is split and each line measured alone.
int widest_line(const QFontMetrics& metrics, const QString& text)
{
    int w = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        w = std::max(w, metrics.horizontalAdvance(line));
    return w;
}

}  // namespace

// -- day and truncation boxes -----------------------------------------------------------------

tepg_ndays4_box::tepg_ndays4_box(QWidget* parent) : tcombobox(parent)
{
    refill();
    reset_index_silently();
}

// The text shows days and the data holds units of four days: the item "12" carries 3. The choice
// is carried over by its value, since clear drops the index, and signals are blocked so that
// nobody sees the box half filled.
void tepg_ndays4_box::refill()
{
    const int kept = value();
    const bool blocked = blockSignals(true);
    clear();
    for (int i = 1; i <= units; ++i)
        addItem(QString::number(4 * i), i);
    blockSignals(blocked);
    setValue(kept);
}

// Gives -1 when nothing is chosen, which the range check in params refuses.
int tepg_ndays4_box::value() const
{
    const QVariant v = current_data();
    return v.isValid() ? v.toInt() : -1;
}

// A count that is not in the list, such as 0 for a schedule that is off, is not found and leaves
// the box without a choice.
void tepg_ndays4_box::setValue(int units4)
{
    set_current_index_silently(findData(units4));
}

tepg_sh_truncate_box::tepg_sh_truncate_box(QWidget* parent) : tcombobox(parent)
{
    refill();
    reset_index_silently();
}

// 0 is a real mode here, so a separate flag tells whether anything was chosen before the box was
// cleared.
void tepg_sh_truncate_box::refill()
{
    int kept = 0;
    const bool had = value(&kept);
    const bool blocked = blockSignals(true);
    clear();
    addItem(QCoreApplication::translate("tepg_base", "начиная с текущей передачи"), 0);
    addItem(QCoreApplication::translate("tepg_base", "начиная с %1 текущих суток (по Гринвичу)")
                .arg(QStringLiteral("00:00:00")),
            1);
    blockSignals(blocked);
    if (had)
        setValue(kept);
    else
        reset_index_silently();
}

void tepg_sh_truncate_box::setValue(int value)
{
    set_current_index_silently(findData(value));
}

// The output is set to 0 when there is no valid choice, so the return value is what tells that
// apart from mode 0. A null pointer may be passed to ask only whether there is a choice.
bool tepg_sh_truncate_box::value(int* out) const
{
    const QVariant v = current_data();
    const int n = v.isValid() ? v.toInt() : -1;
    const bool ok = n == 0 || n == 1;
    if (out)
        *out = ok ? n : 0;
    return ok;
}

// -- date-time edit ---------------------------------------------------------------------------

tepg_sf_datetime_edit::tepg_sf_datetime_edit(QWidget* parent) : QDateTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd.MM.yyyy   hh:mm:ss"));
    setCalendarPopup(true);
    setTimeSpec(Qt::LocalTime);
    setMinimumDateTime(local_of(tepg_base::first_valid_day, 0));
    // 86399999 is the last millisecond of a day (24 * 3600 * 1000 - 1), so the whole last valid
    // day, counted in UTC, can be entered.
    setMaximumDateTime(local_of(tepg_base::last_valid_day, 86399999));
}

QSize tepg_sf_datetime_edit::sizeHint() const
{
    return QDateTimeEdit::sizeHint() + QSize(fontMetrics().averageCharWidth(), 0);
}

QSize tepg_sf_datetime_edit::minimumSizeHint() const
{
    return QDateTimeEdit::minimumSizeHint() + QSize(fontMetrics().averageCharWidth(), 0);
}

// Keeps the date as shown and sets local midnight.
void tepg_sf_datetime_edit::on_sut_mestn()
{
    setDateTime(QDateTime(dateTime().date(), QTime(0, 0)));
}

// The date is taken after the change to UTC and may differ from the one shown. At UTC+3, 01:30 on
// the 10th is 22:30 UTC on the 9th, so the result is 00:00 UTC on the 9th, shown as 03:00 on the
// 9th.
void tepg_sf_datetime_edit::on_sut_hr()
{
    const QDateTime utc = dateTime().toUTC();
    setDateTime(QDateTime(utc.date(), QTime(0, 0), Qt::UTC).toLocalTime());
}

// The event is not passed to the base class, so this menu stands in place of its usual one. exec
// returns when the menu is closed, so menu and actions can live on the stack.
void tepg_sf_datetime_edit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    connect(menu.addAction(tr("Установить на начало суток по Гринвичу")), &QAction::triggered, this,
            &tepg_sf_datetime_edit::on_sut_hr);
    connect(menu.addAction(tr("Установить на начало суток по местному времени")), &QAction::triggered,
            this, &tepg_sf_datetime_edit::on_sut_mestn);
    menu.exec(event->globalPos());
}

// -- runtime parameters -----------------------------------------------------------------------

EpgRuntimeParamsWidget::EpgRuntimeParamsWidget(QWidget* parent) : QWidget(parent)
{
    setContentsMargins(0, 0, 0, 0);
    // The grid lives on a child that this widget sizes itself: a layout of its own would answer
    // for the height, and a grid knows no height for a width.
    m_form = new QWidget(this);
    m_grid = new QGridLayout(m_form);
    m_grid->setContentsMargins(4, 2, 4, 2);
    QSizePolicy policy = sizePolicy();
    // Without this flag in the size policy a parent layout would not ask heightForWidth, and the
    // narrow form would not get the height of its extra rows.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const auto spin = [this](int min, int max) {
        auto* s = new tspinbox(this);
        s->setRange(min, max);
        s->setSingleStep(100);
        s->setAlignment(Qt::AlignRight);
        return s;
    };
    // The controls start as children of this widget; adding them to the grid moves them onto
    // m_form.
    m_pf_check = new tcheckbox(this);
    m_pf_spin = spin(kPfMin, kPfMax);
    m_near_check = new tcheckbox(this);
    m_near_days = new tepg_ndays4_box(this);
    m_near_label = new tlabel(this);
    m_near_spin = spin(kNearMin, kNearMax);
    m_far_check = new tcheckbox(this);
    m_far_days = new tepg_ndays4_box(this);
    m_far_label = new tlabel(this);
    m_far_spin = spin(kFarMin, kFarMax);
    m_truncate_label = new tlabel(this);
    m_truncate = new tepg_sh_truncate_box(this);

    // The texts are still empty here. retranslate sets them and arranges the grid again.
    arrange(true);

    connect(m_pf_check, &QCheckBox::stateChanged, this, &EpgRuntimeParamsWidget::pfChecked);
    connect(m_near_check, &QCheckBox::stateChanged, this, &EpgRuntimeParamsWidget::nearChecked);
    connect(m_far_check, &QCheckBox::stateChanged, this, &EpgRuntimeParamsWidget::farChecked);
    retranslate();
    // No signal has been sent for the initial state of the check boxes, so the fields are enabled
    // or disabled by hand; nearChecked takes care of the far part too.
    pfChecked();
    nearChecked();
}

// The grid of four columns; below its width every row of it becomes two: the check box or label
// over the whole width, then its fields, and the long check box text takes two lines.
void EpgRuntimeParamsWidget::arrange(bool wide)
{
    m_wide = wide;
    // takeAt hands over the layout item alone. Deleting it leaves the control alive, ready to be
    // placed again.
    while (QLayoutItem* item = m_grid->takeAt(0))
        delete item;
    // The two forms stretch different columns, 2 when wide and 3 when narrow, so the stretch of
    // the other form has to be cleared.
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnStretch(c, 0);
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    if (wide) {
        m_grid->addWidget(m_pf_check, 0, 0, 1, 3, left);
        m_grid->addWidget(m_pf_spin, 0, 3);
        m_grid->addWidget(m_near_check, 1, 0, left);
        m_grid->addWidget(m_near_days, 1, 1);
        m_grid->addWidget(m_near_label, 1, 2, left);
        m_grid->addWidget(m_near_spin, 1, 3);
        m_grid->addWidget(m_far_check, 2, 0, left);
        m_grid->addWidget(m_far_days, 2, 1);
        m_grid->addWidget(m_far_label, 2, 2, left);
        m_grid->addWidget(m_far_spin, 2, 3);
        m_grid->addWidget(m_truncate_label, 3, 0, left);
        m_grid->addWidget(m_truncate, 3, 1, 1, 3, left);
        m_grid->setColumnStretch(2, 1);
        m_pf_check->setText(m_pf_text);
    } else {
        m_grid->addWidget(m_pf_check, 0, 0, 1, 4, left);
        // Column 2 puts the field in line with the near and far periods below it.
        m_grid->addWidget(m_pf_spin, 1, 2);
        m_grid->addWidget(m_near_check, 2, 0, 1, 4, left);
        m_grid->addWidget(m_near_days, 3, 0);
        m_grid->addWidget(m_near_label, 3, 1, left);
        m_grid->addWidget(m_near_spin, 3, 2);
        m_grid->addWidget(m_far_check, 4, 0, 1, 4, left);
        m_grid->addWidget(m_far_days, 5, 0);
        m_grid->addWidget(m_far_label, 5, 1, left);
        m_grid->addWidget(m_far_spin, 5, 2);
        m_grid->addWidget(m_truncate_label, 6, 0, 1, 4, left);
        m_grid->addWidget(m_truncate, 7, 0, 1, 4, left);
        m_grid->setColumnStretch(3, 1);
        m_pf_check->setText(in_two_lines(m_pf_text));
    }
    // The text and the rows have changed, so the parent layout has to ask for the size hints
    // again.
    updateGeometry();
}

// The width from which the wide form fits. It must come out the same in whichever form the grid is
// now, or resizeEvent could switch back and forth.
int EpgRuntimeParamsWidget::wideWidth() const
{
    // A negative spacing means that the style gives no single value; 6 is then counted instead.
    const int spacing = m_grid->horizontalSpacing() < 0 ? 6 : m_grid->horizontalSpacing();
    const auto widest = [](std::initializer_list<const QWidget*> widgets) {
        int w = 0;
        for (const QWidget* x : widgets)
            w = std::max(w, x->sizeHint().width());
        return w;
    };
    const QFontMetrics metrics = m_pf_check->fontMetrics();
    // The check box may be showing the broken text, so its widest line is taken off the hint and
    // the unbroken text put on. A hint of 230 with a line of 200 leaves 30 for the box itself, and
    // with a full text of 380 the result is 410.
    const int pf = m_pf_check->sizeHint().width() - widest_line(metrics, m_pf_check->text()) +
                   metrics.horizontalAdvance(m_pf_text);
    const int c0 = widest({m_near_check, m_far_check, m_truncate_label});
    const int c1 = widest({m_near_days, m_far_days});
    const int c2 = widest({m_near_label, m_far_label});
    const int c3 = widest({m_pf_spin, m_near_spin, m_far_spin});
    // The widest of three kinds of row decides. With columns of 180, 50, 200 and 70 and a spacing
    // of 6 the schedule rows need 518; a first row of 410 + 6 + 70 = 486 fits within that, and the
    // side margins of 4 each make it 526.
    const int columns = std::max({c0 + c1 + c2 + c3 + 3 * spacing, pf + spacing + c3,
                                  c0 + spacing + m_truncate->sizeHint().width()});
    const QMargins m = m_grid->contentsMargins();
    return columns + m.left() + m.right();
}

// Like wideWidth this does not depend on the present form; here the text is measured as broken in
// two lines.
int EpgRuntimeParamsWidget::narrowWidth() const
{
    const int spacing = m_grid->horizontalSpacing() < 0 ? 6 : m_grid->horizontalSpacing();
    const QFontMetrics metrics = m_pf_check->fontMetrics();
    const int pf = m_pf_check->sizeHint().width() - widest_line(metrics, m_pf_check->text()) +
                   widest_line(metrics, in_two_lines(m_pf_text));
    // The fields' three columns, and the spacing before the empty fourth that takes the rest.
    int fields = 0;
    for (const auto& row : {std::make_tuple(m_near_days, m_near_label, m_near_spin),
                            std::make_tuple(m_far_days, m_far_label, m_far_spin)})
        fields = std::max(fields, std::get<0>(row)->sizeHint().width() + std::get<1>(row)->sizeHint().width() +
                                      std::get<2>(row)->sizeHint().width() + 3 * spacing);
    // The truncation box counts with its minimum hint, not its full one, so its long items do not
    // keep the form from getting narrow.
    const int columns = std::max({pf, m_near_check->sizeHint().width(), m_far_check->sizeHint().width(),
                                  m_truncate_label->sizeHint().width(), m_truncate->minimumSizeHint().width(),
                                  fields});
    const QMargins m = m_grid->contentsMargins();
    return columns + m.left() + m.right();
}

// Adds up the rows of either form from the size hints. The grid cannot be asked, because a layout
// wants the height for widths that have not been applied yet. The row lists here have to follow
// the rows in arrange.
int EpgRuntimeParamsWidget::formHeight(bool wide) const
{
    const int spacing = m_grid->verticalSpacing() < 0 ? 6 : m_grid->verticalSpacing();
    const auto high = [](std::initializer_list<const QWidget*> widgets) {
        int h = 0;
        for (const QWidget* x : widgets)
            h = std::max(h, x->sizeHint().height());
        return h;
    };
    const QFontMetrics metrics = m_pf_check->fontMetrics();
    const int lines = int(m_pf_check->text().count(QLatin1Char('\n')));
    // The check box as one line, then as two in the narrow form.
    const int pf_line = m_pf_check->sizeHint().height() - lines * metrics.lineSpacing();
    const int pf = wide ? pf_line : pf_line + metrics.lineSpacing();
    QList<int> rows;
    if (wide) {
        rows = {std::max(pf, high({m_pf_spin})), high({m_near_check, m_near_days, m_near_label, m_near_spin}),
                high({m_far_check, m_far_days, m_far_label, m_far_spin}), high({m_truncate_label, m_truncate})};
    } else {
        rows = {pf, high({m_pf_spin}), high({m_near_check}), high({m_near_days, m_near_label, m_near_spin}),
                high({m_far_check}), high({m_far_days, m_far_label, m_far_spin}), high({m_truncate_label}),
                high({m_truncate})};
    }
    int total = 0;
    for (int r : rows)
        total += r;
    const QMargins m = m_grid->contentsMargins();
    // The spacing lies between rows, so four rows count it three times and eight rows seven times.
    return total + spacing * int(rows.size() - 1) + m.top() + m.bottom();
}

// Uses the same limit as resizeEvent, so the height promised belongs to the form that will be
// shown at that width.
int EpgRuntimeParamsWidget::heightForWidth(int width) const
{
    return formHeight(width >= wideWidth());
}

// Minimum width and height both describe the narrow form, as sizeHint describes the wide one.
QSize EpgRuntimeParamsWidget::minimumSizeHint() const
{
    return QSize(narrowWidth(), formHeight(false));
}

QSize EpgRuntimeParamsWidget::sizeHint() const
{
    return QSize(wideWidth(), formHeight(true));
}

// The grid is rebuilt only when the width crosses the limit. m_form lies in no layout, so it gets
// its geometry here on every resize.
void EpgRuntimeParamsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= wideWidth();
    if (wide != m_wide)
        arrange(wide);
    m_form->setGeometry(rect());
}

void EpgRuntimeParamsWidget::retranslate()
{
    // Kept unbroken, since arrange decides whether the check box shows it on one line or two, and
    // the width calculations need the full text.
    m_pf_text = tr("Информацию о текущей/следующей передаче с периодом, msec (%1-%2)")
                    .arg(QString::number(kPfMin), QString::number(kPfMax));
    m_near_check->setText(tr("Расписание на ближайшие"));
    m_near_label->setText(tr("сут. с периодом, msec (%1-%2)").arg(kNearMin).arg(kNearMax));
    m_far_check->setText(tr("Расписание на последующие"));
    m_far_label->setText(tr("сут. с периодом, msec (%1-%2)").arg(kFarMin).arg(kFarMax));
    m_truncate_label->setText(tr("Транслировать расписание"));
    m_near_days->refill();
    m_far_days->refill();
    m_truncate->refill();
    // Until the widget has been given a size, its width says nothing about the page, so the wide
    // form is taken.
    arrange(width() >= wideWidth() || !testAttribute(Qt::WA_Resized));
}

void EpgRuntimeParamsWidget::pfChecked()
{
    m_pf_spin->setEnabled(m_pf_check->isChecked());
}

// Switching the near schedule off also clears the far check box, so it does not come back checked
// by itself later. Its signal is blocked because farChecked must run after setEnabled, and is
// called once at the end.
void EpgRuntimeParamsWidget::enableNear(bool on)
{
    m_near_days->setEnabled(on);
    m_near_spin->setEnabled(on);
    if (!on) {
        const bool blocked = m_far_check->blockSignals(true);
        m_far_check->setChecked(false);
        m_far_check->blockSignals(blocked);
    }
    m_far_check->setEnabled(on);
    farChecked();
}

void EpgRuntimeParamsWidget::nearChecked()
{
    enableNear(m_near_check->isChecked());
}

void EpgRuntimeParamsWidget::farChecked()
{
    const bool on = m_far_check->isEnabled() && m_far_check->isChecked();
    m_far_days->setEnabled(on);
    m_far_spin->setEnabled(on);
}

// The check boxes are set with their signals blocked, so the handlers do not act on a half-filled
// form; they are called at the end, when the values are in place.
void EpgRuntimeParamsWidget::setParams(const epg_runned_params& p)
{
    const auto check = [](tcheckbox* box, bool on) {
        const bool blocked = box->blockSignals(true);
        box->setChecked(on);
        box->blockSignals(blocked);
    };
    // Only the exact value 1 switches this part on; params writes 1 or 0.
    check(m_pf_check, p.flags == 1);
    m_pf_spin->setValue(int(p.pf_t));
    check(m_near_check, p.sh_near4_d != 0);
    m_near_days->setValue(int(p.sh_near4_d));
    check(m_far_check, p.sh_far4_d != 0);
    m_far_days->setValue(int(p.sh_far4_d));
    m_near_spin->setValue(int(p.sh_near_t));
    m_far_spin->setValue(int(p.sh_far_t));
    pfChecked();
    // A far schedule without a near one loses its check here: with near 0 and far 2 the box was
    // checked above, and enableNear(false) clears it.
    enableNear(p.sh_near4_d != 0 && m_near_check->isChecked());
    m_truncate->setValue(int(p.sh_trunc_mode));
}

// Starts from the defaults and overwrites what the form holds. A fault in one field throws
// GuiException with that control, and one between the near and far parts a plain Exception. A part
// that is off is not refused: its length becomes 0 and its period is kept if in range, or else
// replaced by the default.
epg_runned_params EpgRuntimeParamsWidget::params() const
{
    epg_runned_params p;
    epg_runned_params_default(&p);
    const auto in = [](int v, int min, int max) { return v >= min && v <= max; };
    p.flags = m_pf_check->isChecked() ? 1 : 0;
    const int pf = m_pf_spin->value();
    if (m_pf_check->isChecked() && !in(pf, kPfMin, kPfMax))
        throw GuiException(number_range_prompt_text(kPfMin, kPfMax), m_pf_spin);
    p.pf_t = uint32_t(in(pf, kPfMin, kPfMax) ? pf : kPfDefault);

    const int near_t = m_near_spin->value();
    if (m_near_check->isChecked()) {
        const int days = m_near_days->value();
        if (!in(days, 1, tepg_ndays4_box::units))
            throw GuiException(tr("Не задана продолжительность вещания EPG на ближайший период"),
                               m_near_days);
        p.sh_near4_d = uint32_t(days);
        if (!in(near_t, kNearMin, kNearMax))
            throw GuiException(number_range_prompt_text(kNearMin, kNearMax), m_near_spin);
        p.sh_near_t = uint32_t(near_t);
    } else {
        p.sh_near4_d = 0;
        p.sh_near_t = uint32_t(in(near_t, kNearMin, kNearMax) ? near_t : kNearDefault);
    }

    const bool far = m_far_check->isChecked();
    // The handlers keep the far box off while the near one is off; this holds the rule for the
    // result as well, whatever state the controls are in.
    if (far && p.sh_near4_d == 0)
        throw Exception(tr("Для того, чтобы включить вещание на последующий период,\n"
                           "необходимо выбрать вещание на текущий период"));
    const int far_t = m_far_spin->value();
    if (far) {
        const int days = m_far_days->value();
        if (!in(days, 1, tepg_ndays4_box::units))
            throw GuiException(tr("Не задана продолжительность вещания EPG на последующий период"),
                               m_far_days);
        p.sh_far4_d = uint32_t(days);
        if (!in(far_t, kFarMin, kFarMax))
            throw GuiException(number_range_prompt_text(kFarMin, kFarMax), m_far_spin);
        p.sh_far_t = uint32_t(far_t);
    } else {
        p.sh_far4_d = 0;
        p.sh_far_t = uint32_t(in(far_t, kFarMin, kFarMax) ? far_t : kFarDefault);
    }

    // Both lengths count units of four days. 8 and 9 units make 17, one over the limit, and the
    // message then reads 32+36=68 against 64 days.
    if (p.sh_near4_d + p.sh_far4_d > uint32_t(kTotalUnits))
        throw Exception(tr("Суммарная продолжительность вещания EPG на ближайший\n"
                           "и последующий периоды (%1+%2=%3 сут.) не может превышать %4 сут.")
                            .arg(4 * p.sh_near4_d)
                            .arg(4 * p.sh_far4_d)
                            .arg(4 * (p.sh_near4_d + p.sh_far4_d))
                            .arg(4 * kTotalUnits));
    int mode = 0;
    // There is no default for the mode: a box without a choice, as setParams leaves it for a mode
    // other than 0 or 1, is refused.
    if (!m_truncate->value(&mode))
        throw GuiException(tr("Выберите режим трансляции расписания"), m_truncate);
    p.sh_trunc_mode = uint32_t(mode);
    return p;
}

// -- date selection ---------------------------------------------------------------------------

EpgSelectParamsWidget::EpgSelectParamsWidget(QWidget* parent) : QWidget(parent)
{
    // Flows onto more lines when the page is narrow.
    auto* row = new ButtonRowLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_check = new tcheckbox(this);
    m_edit = new tepg_sf_datetime_edit(this);
    m_from_label = new tlabel(this);
    m_days = new tspinbox(this);
    m_days->setRange(1, max_days);
    m_days->setSingleStep(1);
    m_days_label = new tlabel(this);
    row->addWidget(m_check, false);
    row->addWidget(m_edit, false);
    row->addWidget(m_from_label, false);
    row->addWidget(m_days, false);
    row->addWidget(m_days_label, false);
    connect(m_check, &QCheckBox::stateChanged, this, &EpgSelectParamsWidget::selectChecked);
    retranslate();
    // The check box has sent no signal yet, so its fields are set to match it by hand.
    selectChecked();
}

void EpgSelectParamsWidget::retranslate()
{
    m_check->setText(tr("Выбрать передачи с"));
    m_from_label->setText(tr("(по местному времени) на"));
    m_days_label->setText(tr("сут. вперёд"));
}

void EpgSelectParamsWidget::selectChecked()
{
    m_edit->setEnabled(m_check->isChecked());
    m_days->setEnabled(m_check->isChecked());
}

void EpgSelectParamsWidget::setParams(const Epg::tepg_select_params& p)
{
    m_check->setChecked(p.selection_on);
    m_days->setValue(p.n_days);
    QDateTime shown;
    if (dvbtime_to_qdatetime(p.start, &shown))
        m_edit->setDateTime(QDateTime(shown.date(), shown.time()));
    // setChecked signals only a change of state, so the fields are brought in line here in any
    // case.
    selectChecked();
}

// With the selection on, a bad value throws; with it off, bad values are quietly replaced, so that
// an unused field cannot block the caller.
Epg::tepg_select_params EpgSelectParamsWidget::params() const
{
    Epg::tepg_select_params p;
    p.selection_on = m_check->isChecked();
    p.n_days = m_days->value();
    dvb_time start{};
    QString error;
    // The edit holds local time and the result is UTC, so the conversion comes before the check.
    // The error text is used only when the selection is on.
    const bool converted = tepg_base::check_qdatetime(m_edit->dateTime().toUTC(), &start, &error);
    if (p.selection_on) {
        if (p.n_days < 1 || p.n_days > max_days)
            throw GuiException(number_range_prompt_text(1, max_days), m_days);
        if (!converted)
            throw GuiException(error, m_edit);
        // The first day counts as one of the days: a start on day 60000 with 3 days ends on day
        // 60002, and that last day has to be valid as well.
        if (!tepg_base::check_date(start.day + uint32_t(p.n_days) - 1, nullptr, false))
            throw GuiException(tr("(Дата начала выборки + количество дней) превышают\n"
                                  "максимально допустимую для EPG дату."),
                               m_edit);
        p.start = start;
    } else {
        if (p.n_days < 1 || p.n_days > max_days)
            p.n_days = Epg::tepg_select_params::max_days;
        // A start that cannot be converted becomes midnight of the default day.
        p.start = converted ? start : dvb_time{tepg_base::default_day(), 0};
    }
    return p;
}

// -- module properties ------------------------------------------------------------------------

EpgDeviceInfoDialog::EpgDeviceInfoDialog(const Epg::tepg_device_info& info, QWidget* parent)
    : txdialog(parent), m_info(info)
{
    setWindowTitle(QCoreApplication::translate("tepg_base", "Свойства EPG - модуля устройства"));
    // main_widget reads m_info, so the member has to be set before the layout is made.
    create_layout();
}

txdialog::std_button_set EpgDeviceInfoDialog::std_buttons()
{
    return {QDialogButtonBox::Ok, QDialogButtonBox::Ok, 1};
}

// Pairs of caption and value in the order shown, which is not the order of the words: the size for
// one channel, word 6, comes after the channel count, word 7.
QList<QPair<QString, QString>> EpgDeviceInfoDialog::rows(const Epg::tepg_device_info& info)
{
    // The text reaches translate through a variable, where the translation tools cannot find it;
    // QT_TRANSLATE_NOOP at each caption marks it for them under the same context.
    const auto t = [](const char* text) { return QCoreApplication::translate("tepg_base", text); };
    const auto bytes = [](uint32_t v) {
        return QCoreApplication::translate("tepg_base", "%1 байт(а)").arg(group_digits_qint64(v));
    };
    const auto number = [](uint32_t v) { return group_digits_qint64(v); };
    char version[NUMBER_TEXT_SIZE];
    fmt_dotted(info.words[2], version, '.');
    return {
        {t(QT_TRANSLATE_NOOP("tepg_base", "Версия модуля EPG")), QString::fromLatin1(version)},
        {t(QT_TRANSLATE_NOOP("tepg_base", "Максимальный размер сжатого образа EPG")), bytes(info.words[4])},
        {t(QT_TRANSLATE_NOOP("tepg_base", "Максимальный размер несжатого образа EPG")), bytes(info.words[5])},
        {t(QT_TRANSLATE_NOOP("tepg_base", "Максимальное количество каналов в EPG")), number(info.words[7])},
        {t(QT_TRANSLATE_NOOP("tepg_base", "Максимальный размер несжатого образа одного канала EPG")),
         bytes(info.words[6])},
        {t(QT_TRANSLATE_NOOP("tepg_base",
                             "Минимальный период повторения информации о текущей/следующей передаче, ms")),
         number(info.words[8])},
        {t(QT_TRANSLATE_NOOP("tepg_base", "Минимальный период повторения расписания на ближайший период, ms")),
         number(info.words[9])},
        {t(QT_TRANSLATE_NOOP("tepg_base", "Минимальный период повторения расписания на последующий период, ms")),
         number(info.words[10])},
    };
}

QWidget* EpgDeviceInfoDialog::main_widget()
{
    const QList<QPair<QString, QString>> texts = rows(m_info);
    auto* table = new ttablewidget(int(texts.size()), 2, this);
    table->setObjectName(QStringLiteral("epg_device_info_table"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setHorizontalHeaderItem(0, new_centered_table_item(QCoreApplication::translate("tepg_base", "Параметр")));
    table->setHorizontalHeaderItem(1, new_centered_table_item(QCoreApplication::translate("tepg_base", "Значение")));
    // Multiplying before dividing keeps the integer result close: a digit height of 14 gives 14 *
    // 50 / 28 = 25.
    const int row_height = table->fontMetrics().boundingRect(QStringLiteral("0")).height() * 50 / 28;
    table->verticalHeader()->setDefaultSectionSize(row_height);
    for (int r = 0; r < texts.size(); ++r) {
        auto* name = new QTableWidgetItem(texts[r].first);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Enabled is the only flag set, so the cell can be neither selected nor edited.
        name->setFlags(Qt::ItemIsEnabled);
        auto* value = new QTableWidgetItem(texts[r].second);
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFlags(Qt::ItemIsEnabled);
        table->setItem(r, 0, name);
        table->setItem(r, 1, value);
    }
    table->resizeColumnsToContents();
    // Taken after the columns have been fitted, with about three percent to spare: columns of 485
    // together give 500.
    table->setMinimumWidth((table->columnWidth(0) + table->columnWidth(1)) * 100 / 97);
    // Room for the header and every row plus about five percent, so the table need not scroll: a
    // header of 28 and eight rows of 25 make 228, which becomes 240.
    table->setMinimumHeight((table->horizontalHeader()->sizeHint().height() + int(texts.size()) * row_height) *
                            100 / 95);
    return table;
}

}  // namespace EpgUi
