/*
 * Shows, edits and creates a descriptor in a dialog with up to two views of one payload: a
 * structure editor and a hexadecimal editor. Both work on the descriptor passed in: switching tabs
 * carries the data from one view through it to the other, and accepting stores what the visible
 * view holds. When the bytes cannot become a structure, a second dialog asks how to go on. The
 * functions at the end run the dialog on a clone, so the caller's descriptor stays as it was, and
 * an edit comes back as a new object.
 */
#include "dvb/widgets/desc/xdvb_desc_ui.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/txdvb_desc_editor_registry.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/msgbox.h"
#include "gui_base/txhex_dec_edit.h"
#include "gui_base/txhex_edit_widget.h"
#include "gui_base/txhex_edit_widget_p.h"

namespace xDvbDescUi {

namespace {

// These indexes must match the order of the addTab() calls in main_widget().
constexpr int kStructureTab = 0;
constexpr int kHexTab = 1;

}  // namespace

txdvb_desc_edit_dlg::txdvb_desc_edit_dlg(int mode, int output_flag, int context, int input_count,
                                         txdvb_desc* desc, txdvb_item* owner, QWidget* parent,
                                         Qt::WindowFlags flags)
    : txdialog(parent, flags | Qt::WindowMaximizeButtonHint), m_mode(mode),
      m_output_flag(output_flag), m_context(context), m_input_count(input_count), m_desc(desc),
      m_owner(owner)
{
    static const char* const titles[] = {QT_TR_NOOP("Просмотр дескриптора"),
                                         QT_TR_NOOP("Редактирование дескриптора"),
                                         QT_TR_NOOP("Создание нового дескриптора")};
    // The mode indexes the titles; a value outside 0..2 falls back to the viewing title.
    setWindowTitle(tr(titles[mode >= 0 && mode <= 2 ? mode : 0]));
    setMinimumSize(760, 506);
    create_layout();
}

txdialog::std_button_set txdvb_desc_edit_dlg::std_buttons()
{
    if (m_mode == mode_view)
        return {QDialogButtonBox::Close, QDialogButtonBox::Close, 0};
    return {QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Ok, 1};
}

QWidget* txdvb_desc_edit_dlg::main_widget()
{
    auto* box = new twidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const uint8_t tag = m_desc ? m_desc->tag() : 0;

    m_editor = txdvb_desc_editor_create(tag, m_output_flag, m_context, m_input_count, m_owner);
    // Without an editor for this tag no tabs are made and m_tabs stays null, which accept() later
    // uses to tell the two layouts apart.
    if (m_editor) {
        if (m_mode == mode_create) {
            m_editor->clear();
            // The input index goes in after clear(), so clearing cannot wipe it. It is the one
            // choose() stored in the new descriptor.
            m_editor->set_input_index(m_desc->pid_ref().input_index);
            m_loaded = true;
        } else {
            // A failed load is remembered, so that the dialog opens on the hexadecimal tab instead
            // of a structure that does not match the bytes.
            m_loaded = m_editor->load(m_desc, false);
        }
    }

    txhex_edit_params params;
    // Viewing fixes the size here and switches off the edit triggers below; both are needed, one
    // for the length and one for the byte values.
    params.size_editable = m_mode != mode_view;
    params.min_size = 0;
    params.max_size = txdvb_desc::max_payload;
    m_hex = new txhex_edit_widget(m_desc ? m_desc->payload_bytes() : QByteArray(), params);
    m_hex->setObjectName(QStringLiteral("descriptor_hex_editor"));
    if (m_mode == mode_view)
        m_hex->data_widget()->setEditTriggers(QAbstractItemView::NoEditTriggers);

    if (m_editor) {
        m_tabs = new QTabWidget(box);
        m_tabs->addTab(m_editor, tr("Структура дескриптора"));
        m_tabs->addTab(m_hex, tr("Двоичный вид (без заголовка дескриптора)"));
        m_tabs->setCurrentIndex(m_loaded ? kStructureTab : kHexTab);
        // Connected after the first tab is chosen: otherwise opening on the hexadecimal tab would
        // run on_tab_changed() and try to build a descriptor from an editor that failed to load.
        connect(m_tabs, &QTabWidget::currentChanged, this, &txdvb_desc_edit_dlg::on_tab_changed);
        layout->addWidget(m_tabs, 1);
    } else {
        // The hexadecimal editor was created without a parent; here no tab widget adopts it, so
        // the box does.
        m_hex->setParent(box);
        layout->addWidget(m_hex, 1);
    }

    const QString state = m_mode == mode_view ? tr("просмотр") : tr("редактирование");
    m_caption = new QLabel(
        QStringLiteral("%1 ( %2 )")
            .arg(tcolor_delg::descriptor_title(tag, m_context, true, true, true), state),
        box);
    m_caption->setTextFormat(Qt::RichText);
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString description = txdvb_desc_description(tag);
    if (!description.isEmpty())
        m_caption->setToolTip(description);
    layout->addWidget(m_caption);
    return box;
}

void txdvb_desc_edit_dlg::show_tab(int index)
{
    // With signals blocked, a tab change made by the code does not re-enter on_tab_changed(). The
    // former blocking state is put back afterwards.
    const bool blocked = m_tabs->blockSignals(true);
    m_tabs->setCurrentIndex(index);
    m_tabs->blockSignals(blocked);
}

void txdvb_desc_edit_dlg::on_tab_changed(int index)
{
    // In view mode nothing can differ between the tabs, so they switch without any conversion.
    if (!m_tabs || !m_editor || m_mode == mode_view)
        return;
    // Back to where it was until the change is allowed.
    show_tab(index == kHexTab ? kStructureTab : kHexTab);
    if (index == kHexTab) {
        // Null means the editor could not make a descriptor; the structure tab is already back in
        // front and its input is kept.
        std::unique_ptr<txdvb_desc> made(m_editor->make_descriptor(false));
        if (!made)
            return;
        // The descriptor is updated first because the hexadecimal view is filled from its payload.
        m_desc->assign(*made);
        m_hex->set_data(m_desc->payload_bytes());
        show_tab(kHexTab);
        return;
    }
    // Accepted bytes reach the structure editor through m_desc; refused ones lead to the question
    // below.
    if (m_desc->set_payload(m_hex->data(), false, false)) {
        m_editor->load(m_desc, false);
        show_tab(kStructureTab);
        return;
    }
    txdesc_query_tab_dlg question(this);
    // Dismissing the question amounts to continuing in hexadecimal, as that tab is already
    // restored.
    if (question.exec() != QDialog::Accepted)
        return;
    switch (question.choice()) {
    // The editor still holds what it had before the hexadecimal tab was opened, and the bytes
    // typed since are not carried over.
    case txdesc_query_tab_dlg::native_keep: show_tab(kStructureTab); break;
    case txdesc_query_tab_dlg::native_clear:
        m_editor->clear();
        show_tab(kStructureTab);
        break;
    default: break;
    }
}

void txdvb_desc_edit_dlg::accept()
{
    if (m_mode == mode_view) {
        txdialog::accept();
        return;
    }
    // Only the visible tab is stored. If the editor cannot make a descriptor, the dialog stays
    // open with the input intact.
    if (m_tabs && m_tabs->currentIndex() == kStructureTab) {
        std::unique_ptr<txdvb_desc> made(m_editor->make_descriptor(true));
        if (!made)
            return;
        m_desc->assign(*made);
        txdialog::accept();
        return;
    }
    const QByteArray bytes = m_hex->data();
    if (m_tabs) {
        // The first call, with false, finds out whether the bytes are acceptable as a structure;
        // the call with true follows only once the user has confirmed.
        if (!m_desc->set_payload(bytes, false, false)) {
            if (!txuser_io::confirm_twice(
                    this, tr("Структура дескриптора повреждена.\nВсё равно продолжить?"), true))
                return;
            m_desc->set_payload(bytes, true, false);
        }
        txdialog::accept();
        return;
    }
    // No structure editor exists for this tag, so only the length is checked. A payload of exactly
    // max_payload bytes passes.
    if (bytes.size() > txdvb_desc::max_payload) {
        MsgBox::error(this, tr("Длина двоичных данных дескриптора не может превышать 255 байт."));
        return;
    }
    m_desc->set_payload(bytes, true, false);
    txdialog::accept();
}

txdesc_query_tab_dlg::txdesc_query_tab_dlg(QWidget* parent) : tdialog(parent)
{
    setWindowTitle(tr("Недопустимая структура дескриптора"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    auto* icon = new QLabel(this);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this)
                        .pixmap(size, size));
    auto* text = new QLabel(
        tr("Структура дескриптора не является корректной и не может быть отображена "
           "редактором.\nВыберите одно из следующих действий (в первых двух случаях двоичные "
           "данные будут потеряны):"),
        this);
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1, Qt::AlignTop);
    layout->addLayout(row);
    layout->addSpacing(20);
    layout->addStretch(1);

    auto* clear = new QPushButton(
        tr("Перейти на вкладку редактора и очистить структуру дескриптора"), this);
    auto* keep = new QPushButton(tr("Перейти на вкладку редактора со старыми данными"), this);
    auto* hex = new QPushButton(tr("Продолжить редактирование дескриптора в двоичном формате"),
                                this);
    clear->setObjectName(QStringLiteral("goto_native_clear"));
    keep->setObjectName(QStringLiteral("goto_native_keep"));
    hex->setObjectName(QStringLiteral("continue_hex"));
    int width = 0;
    // All three buttons get the width of the widest one, so that they line up in the centred
    // column.
    for (QPushButton* b : {clear, keep, hex})
        width = std::max(width, b->sizeHint().width());
    for (QPushButton* b : {clear, keep, hex}) {
        b->setFixedWidth(width);
        layout->addWidget(b, 0, Qt::AlignHCenter);
    }
    // Enter picks the one choice that keeps the hexadecimal data.
    hex->setDefault(true);
    connect(clear, &QPushButton::clicked, this, &txdesc_query_tab_dlg::onGotoNativeWithClear);
    connect(keep, &QPushButton::clicked, this, &txdesc_query_tab_dlg::onGotoNativeWithoutClear);
    connect(hex, &QPushButton::clicked, this, &txdesc_query_tab_dlg::onContinueHex);
}

void txdesc_query_tab_dlg::onContinueHex()
{
    // The choice is set before accept(), since the caller reads it as soon as exec() returns.
    m_choice = continue_hex;
    accept();
}

void txdesc_query_tab_dlg::onGotoNativeWithoutClear()
{
    m_choice = native_keep;
    accept();
}

void txdesc_query_tab_dlg::onGotoNativeWithClear()
{
    m_choice = native_clear;
    accept();
}

void show_descriptor(int input_count, const txdvb_desc* desc, txdvb_item* owner, QWidget* parent,
                     Qt::WindowFlags flags)
{
    if (!desc)
        return;
    // The dialog takes a non-const descriptor, so a constant one is viewed through a clone that is
    // freed on return.
    std::unique_ptr<txdvb_desc> copy(txdvb_desc_clone(desc));
    txdvb_desc_edit_dlg dlg(txdvb_desc_edit_dlg::mode_view, 0, copy->context(), input_count,
                            copy.get(), owner, parent, flags);
    dlg.exec();
}

txdvb_desc* edit_descriptor(int input_count, const txdvb_desc* desc, txdvb_item* owner,
                            bool* ca_ref_changed, QWidget* parent)
{
    // Cleared first, so that each early return reports no change.
    if (ca_ref_changed)
        *ca_ref_changed = false;
    if (!desc)
        return nullptr;
    std::unique_ptr<txdvb_desc> copy(txdvb_desc_clone(desc));
    txdvb_desc_edit_dlg dlg(txdvb_desc_edit_dlg::mode_edit, 1, copy->context(), input_count,
                            copy.get(), owner, parent);
    // An accepted but unchanged copy counts as a cancellation: the caller gets null and the clone
    // is freed.
    if (dlg.exec() != QDialog::Accepted || copy->equals(desc))
        return nullptr;
    if (ca_ref_changed)
        *ca_ref_changed = txdvb_desc_ca_ref_changed(desc, copy.get());
    // The caller now owns the edited copy; the descriptor passed in is neither changed nor freed.
    return copy.release();
}

}  // namespace xDvbDescUi
