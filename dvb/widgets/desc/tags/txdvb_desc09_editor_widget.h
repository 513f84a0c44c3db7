#pragma once

#include "core/dvb_tag.h"
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

class QLabel;
class tca_system_edit;
class tgroupbox;
class txhex_edit_widget;
class txnumbers_combobox;
class txpid_edit;

// The CA descriptor's fields. On the output side a group ties it to the ECM or EMM stream of an
// input (input, input PID, output PID); on the source side only the PID is shown.
class txdvb_desc09_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    txdvb_desc09_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::ca; }
    void clear() override;
    void set_input_index(int index) override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    tca_system_edit* ca_system() const { return m_ca_system; }
    tgroupbox* link_group() const { return m_link; }
    txnumbers_combobox* input_box() const { return m_input; }
    txpid_edit* source_pid() const { return m_source_pid; }
    txpid_edit* output_pid() const { return m_output_pid; }
    txhex_edit_widget* private_data() const { return m_private; }

public slots:
    void on_ecm_checked();

private:
    QString stream_word() const;
    void enable_link(bool on);

    tca_system_edit* m_ca_system;
    tgroupbox* m_link = nullptr;
    txnumbers_combobox* m_input = nullptr;
    txpid_edit* m_source_pid = nullptr;
    txpid_edit* m_output_pid;
    txhex_edit_widget* m_private;
};
