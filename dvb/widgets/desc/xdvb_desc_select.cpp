// The type chooser of new descriptors and the functions the tree pages call to make one.
#include <QLabel>
#include <QMutexLocker>
#include <QVBoxLayout>

#include <memory>

#include "core/dvb_tag.h"
#include "core/xdvb_io_params.h"
#include "dvb/widgets/attrs/dvb_type_lists.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/desc/xdvb_desc_ui.h"
#include "dvb/widgets/tcolor_delg.h"
#include "gui_base/msgbox.h"
#include "gui_base/twidget.h"
#include "gui_base/txhex_dec_edit.h"

namespace xDvbDescUi {

txdvb_desc_select_type_dlg::txdvb_desc_select_type_dlg(int input_count, int input_index,
                                                       int context, txdvb_item* owner,
                                                       QWidget* parent, Qt::WindowFlags flags)
    : txdialog(parent, flags | Qt::WindowMaximizeButtonHint), m_input_count(input_count),
      m_input_index(input_index), m_context(context), m_owner(owner)
{
    {
        // The shared parameters are read under their lock, and the block releases it before any
        // widget is built.
        QMutexLocker lock(xdvb_io_params_lock());
        const int last = xdvb_io_params_bound()->last_desc_type;
        // Anything outside 0..255 becomes 256, which is no tag: 74 stays 74, while -1 and 300 both
        // become 256.
        m_initial_type = last >= 0 && last < 256 ? last : 256;
    }
    setWindowTitle(tr("Выбор типа дескриптора"));
    setMinimumSize(550, 450);
    create_layout();
}

txdvb_desc_select_type_dlg::~txdvb_desc_select_type_dlg()
{
    // A result that was never taken still belongs to the dialog; after take_result() the pointer
    // is null and this does nothing.
    delete m_result;
}

txdvb_desc* txdvb_desc_select_type_dlg::take_result()
{
    // Ownership moves to the caller. Clearing the member keeps the destructor from deleting the
    // descriptor, and a second call returns null.
    txdvb_desc* r = m_result;
    m_result = nullptr;
    return r;
}

QWidget* txdvb_desc_select_type_dlg::main_widget()
{
    auto* box = new twidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new txdesc_type_widget(m_initial_type, m_context, true, true, true, box);
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            &txdvb_desc_select_type_dlg::onDoubleClick);
    layout->addWidget(m_list, 1);
    auto* legend = new QLabel(tcolor_delg::context_legend(m_context), box);
    legend->setTextFormat(Qt::RichText);
    legend->setObjectName(QStringLiteral("desc_type_legend"));
    layout->addWidget(legend);
    return box;
}

void txdvb_desc_select_type_dlg::accept()
{
    bool ok = false;
    QString error;
    const int tag = m_list->desc_type(&ok, &error);
    if (!ok) {
        MsgBox::error(this, error);
        return;
    }
    // choose() runs the whole descriptor dialog on top of this one. If the tag is declined or that
    // dialog is cancelled, the list stays open for another pick.
    if (choose(tag))
        txdialog::accept();
}

void txdvb_desc_select_type_dlg::onDoubleClick(const QModelIndex& index)
{
    // The row number serves as the tag, so rows from 256 on are ignored. Without the limit,
    // choose() would narrow 256 to tag 0.
    if (index.isValid() && index.row() >= 0 && index.row() < 256 && choose(index.row()))
        txdialog::accept();
}

bool txdvb_desc_select_type_dlg::tag_allowed(uint8_t tag)
{
    // The message box shows plain text: the tag goes in as the user sees it in the list.
    const QString tag_text = xdvb_format_desc_tag(tag);
    // The forbidden tag is tested before the context, so it asks for confirmation even in context
    // 0.
    if (tag == dvb_tag::forbidden)
        return txuser_io::confirm_twice(
            this,
            tr("Выбранный тип дескриптора (%1) запрещён стандартом.<br>Всё равно продолжить?")
                .arg(tag_text)
                .replace(QLatin1String("<br>"), QLatin1String("\n")),
            false);
    // Context 0 means no placement check; otherwise only the answer txdvb_desc_not_allowed leads
    // to the question below.
    if (m_context == 0 || txdvb_desc_tag_admissible(tag, m_context) != txdvb_desc_not_allowed)
        return true;
    return txuser_io::confirm_twice(
        this,
        tr("Выбранный тип дескриптора (%1) согласно стандарту<br>не может находиться в "
           "%2.<br>Всё равно продолжить?")
            .arg(tag_text, txdvb_desc_context_name(m_context))
            .replace(QLatin1String("<br>"), QLatin1String("\n")),
        false);
}

bool txdvb_desc_select_type_dlg::choose(int tag)
{
    const uint8_t t = uint8_t(tag);
    if (!tag_allowed(t))
        return false;
    // The smart pointer frees the new descriptor when the edit dialog is cancelled; only an
    // accepted one is released into m_result.
    std::unique_ptr<txdvb_desc> desc(txdvb_desc_create(t));
    // The reference is read, changed and written back, so its other fields keep their values. In
    // create mode the edit dialog hands this input index to the structure editor.
    txdvb_pid_ref ref = desc->pid_ref();
    ref.input_index = m_input_index;
    desc->set_pid_ref(ref);
    txdvb_desc_edit_dlg dlg(txdvb_desc_edit_dlg::mode_create, 1, m_context, m_input_count,
                            desc.get(), m_owner, this);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    // The edit dialog has filled the descriptor in place by now. An earlier result is freed before
    // the new one replaces it.
    delete m_result;
    m_result = desc.release();
    m_tag = t;
    // The tag is remembered only after acceptance, so a cancelled attempt leaves the previous last
    // type. The lock is held until the return.
    QMutexLocker lock(xdvb_io_params_lock());
    xdvb_io_params_bound()->last_desc_type = t;
    return true;
}

txdvb_desc* select_new_descriptor(int input_count, int input_index, int context,
                                  txdvb_item* owner, QWidget* parent, Qt::WindowFlags flags)
{
    // With a single input, an unspecified index can only mean input 0; with several inputs a
    // negative index is passed on as it is.
    if (input_index < 0 && input_count == 1)
        input_index = 0;
    txdvb_desc_select_type_dlg dlg(input_count, input_index, context, owner, parent, flags);
    if (dlg.exec() != QDialog::Accepted)
        return nullptr;
    txdvb_desc* desc = dlg.take_result();
    if (desc) {
        desc->set_output_flag(1);
        desc->set_context(context);
    }
    return desc;
}

txdvb_item_xdesc* add_descriptor_item(const txdvb_tree_context& tree_context, int input_index,
                                      int context, txdvb_item* owner, QWidget* parent,
                                      Qt::WindowFlags flags)
{
    std::unique_ptr<txdvb_desc> desc(select_new_descriptor(tree_context.input_count, input_index,
                                                           context, owner, parent, flags));
    // Null here means the user cancelled, so no item is made.
    if (!desc)
        return nullptr;
    txdvb_item_xdesc* item = txdvb_item_xdesc::create(desc.get(), &tree_context);
    if (!item)
        return nullptr;
    // The context and output flag are set before the refresh, so the row is refreshed with both in
    // place.
    item->set_desc_context(context);
    item->set_desc_output_flag(1);
    ttreewidget_item_refresh(item, true, true);
    return item;
}

}  // namespace xDvbDescUi
