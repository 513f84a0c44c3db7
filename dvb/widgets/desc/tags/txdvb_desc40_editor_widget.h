/*
 * Declares a one-field form for the network name, which passes the encoded name between the text
 * field and a descriptor.
 */
#pragma once

#include "core/dvb_tag.h"
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

class txdvbstring_edit;

// The network name.
class txdvb_desc40_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    // The output flag, context and input count are only passed on to the base class.
    txdvb_desc40_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::network_name; }
    // The code page stays for the next name.
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    txdvbstring_edit* name_edit() const { return m_name; }

private:
    txdvbstring_edit* m_name;
};
