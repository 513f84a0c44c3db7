/*
 * Declares the form for the service descriptor, which carries a service type, a service name and a
 * provider name between its fields and a descriptor.
 */
#pragma once

#include "core/dvb_tag.h"
#include "dvb/widgets/desc/txdvb_desc_editor_widget.h"

class txdvbstring_edit;
class txservice_type_combobox;

// The service descriptor's type and two names.
class txdvb_desc48_editor_widget : public txdvb_desc_editor_widget
{
    Q_OBJECT

public:
    txdvb_desc48_editor_widget(int output_flag, int context, int input_count,
                               QWidget* parent = nullptr);

    uint8_t tag() const override { return dvb_tag::service; }
    void clear() override;
    txdvb_desc* encode(QString* error, QString* warning) override;
    void decode(const txdvb_desc* desc) override;

    // The accessors hand out the live fields, which have this widget as their Qt parent, so
    // callers must not delete them.
    txservice_type_combobox* service_type() const { return m_type; }
    txdvbstring_edit* service_name() const { return m_name; }
    txdvbstring_edit* provider_name() const { return m_provider; }

private:
    txservice_type_combobox* m_type;
    txdvbstring_edit* m_name;
    txdvbstring_edit* m_provider;
};
