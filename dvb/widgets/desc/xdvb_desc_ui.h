#pragma once

#include <QModelIndex>

#include "core/dvb_tag.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "gui_base/tdialog.h"

class QLabel;
class QTabWidget;
class txdesc_type_widget;
class txdvb_desc;
class txdvb_desc_editor_widget;
class txhex_edit_widget;

// Making, viewing and editing descriptors from the SI trees.
namespace xDvbDescUi {

// The tag of a new descriptor: the type list with its legend; OK checks the tag against the
// context and opens the descriptor dialog on a new descriptor of it.
class txdvb_desc_select_type_dlg : public txdialog
{
    Q_OBJECT

public:
    txdvb_desc_select_type_dlg(int input_count, int input_index, int context, txdvb_item* owner,
                               QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~txdvb_desc_select_type_dlg() override;

    // The descriptor made when accepted; the caller takes it.
    txdvb_desc* take_result();
    uint8_t selected_tag() const { return m_tag; }
    txdesc_type_widget* type_list() const { return m_list; }

    QWidget* main_widget() override;

public slots:
    void accept() override;
    void onDoubleClick(const QModelIndex& index);

private:
    bool choose(int tag);
    bool tag_allowed(uint8_t tag);

    int m_input_count;
    int m_input_index;
    int m_context;
    txdvb_item* m_owner;
    uint8_t m_tag = dvb_tag::forbidden;
    txdvb_desc* m_result = nullptr;
    int m_initial_type = 256;
    txdesc_type_widget* m_list = nullptr;
};

// A descriptor shown (mode 0), edited (1) or made (2): the structure tab of a registered tag and
// the payload in hexadecimal. The dialog changes the descriptor it is given in place.
class txdvb_desc_edit_dlg : public txdialog
{
    Q_OBJECT

public:
    enum { mode_view = 0, mode_edit = 1, mode_create = 2 };

    txdvb_desc_edit_dlg(int mode, int output_flag, int context, int input_count,
                        txdvb_desc* desc, txdvb_item* owner, QWidget* parent = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());

    txdvb_desc_editor_widget* editor() const { return m_editor; }
    txhex_edit_widget* hex_editor() const { return m_hex; }
    QTabWidget* tabs() const { return m_tabs; }
    QLabel* caption_label() const { return m_caption; }

    std_button_set std_buttons() override;
    QWidget* main_widget() override;

public slots:
    void accept() override;
    void on_tab_changed(int index);

private:
    void show_tab(int index);

    int m_mode;
    int m_output_flag;
    int m_context;
    int m_input_count;
    txdvb_desc* m_desc;
    txdvb_item* m_owner;
    txdvb_desc_editor_widget* m_editor = nullptr;
    txhex_edit_widget* m_hex = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_caption = nullptr;
    bool m_loaded = false;
};

// Asked when hexadecimal bytes cannot be shown as a structure.
class txdesc_query_tab_dlg : public tdialog
{
    Q_OBJECT

public:
    enum { continue_hex = 0, native_keep = 1, native_clear = 2 };

    explicit txdesc_query_tab_dlg(QWidget* parent = nullptr);
    int choice() const { return m_choice; }

public slots:
    void onContinueHex();
    void onGotoNativeWithoutClear();
    void onGotoNativeWithClear();

private:
    int m_choice = continue_hex;
};

// A new descriptor of a tag the user picks, with output flag 1 and the context; null when
// cancelled. The caller owns it.
txdvb_desc* select_new_descriptor(int input_count, int input_index, int context,
                                  txdvb_item* owner, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
// The same, as a new descriptor row for the tree; null when cancelled.
txdvb_item_xdesc* add_descriptor_item(const txdvb_tree_context& tree_context, int input_index,
                                      int context, txdvb_item* owner, QWidget* parent = nullptr,
                                      Qt::WindowFlags flags = Qt::WindowFlags());
// Read-only view of a copy.
void show_descriptor(int input_count, const txdvb_desc* desc, txdvb_item* owner,
                     QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
// The edited copy, or null when cancelled or unchanged; *ca_ref_changed tells whether a CA
// descriptor now refers to another PID or input.
txdvb_desc* edit_descriptor(int input_count, const txdvb_desc* desc, txdvb_item* owner,
                            bool* ca_ref_changed, QWidget* parent = nullptr);

}  // namespace xDvbDescUi
