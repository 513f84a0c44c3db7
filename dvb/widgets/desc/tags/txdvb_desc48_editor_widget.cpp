/*
 * Edits the service descriptor: a service type and two DVB-encoded strings, the service name and
 * the provider name. decode() parses the payload into the three fields, or clears them if it
 * can't. encode() reads them in screen order, puts the focus on the first that fails, and leaves
 * assembling the payload to txdesc48_build().
 */
#include "dvb/widgets/desc/tags/txdvb_desc48_editor_widget.h"

#include <QGridLayout>
#include <QLabel>

#include "dvb/widgets/attrs/dvb_type_lists.h"
#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "dvb/desc/txdesc48.h"
#include "dvb/desc/txdesc48_build.h"

txdvb_desc48_editor_widget::txdvb_desc48_editor_widget(int output_flag, int context,
                                                       int input_count, QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent)
{
    auto* grid = new QGridLayout(this);
    m_type = new txservice_type_combobox(256, this);
    m_name = new txdvbstring_edit(tr("название программы"), true, this);
    m_provider = new txdvbstring_edit(tr("название провайдера"), true, this);
    const struct
    {
        // Only marked for translation here; tr() in the loop below looks the text up.
        const char* label;
        QWidget* field;
    } rows[] = {{QT_TR_NOOP("Тип сервиса"), m_type},
                {QT_TR_NOOP("Название программы"), m_name},
                {QT_TR_NOOP("Провайдер"), m_provider}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(tr(r.label), this);
        label->setBuddy(r.field);
        grid->addWidget(label, row, 0);
        grid->addWidget(r.field, row, 1);
        ++row;
    }
    // After the loop row is 3, the first free row; stretching it keeps the fields at the top.
    grid->addItem(new QSpacerItem(0, 0), row, 0, 1, 2);
    grid->setRowStretch(row, 1);
}

void txdvb_desc48_editor_widget::clear()
{
    m_type->reset_index_silently();
    m_name->clear();
    m_provider->clear();
}

void txdvb_desc48_editor_widget::decode(const txdvb_desc* desc)
{
    uint8_t type = 0;
    QByteArray name;
    QByteArray provider;
    // All results go into locals first, so a failed parse can't leave the form half filled.
    if (!desc || !desc->is_valid() ||
        !txdesc48_parse(desc->payload(), desc->length(), &type, &name, &provider)) {
        clear();
        return;
    }
    m_type->set_service_type(type);
    m_name->set_dvb_bytes(name);
    m_provider->set_dvb_bytes(provider);
}

txdvb_desc* txdvb_desc48_editor_widget::encode(QString* error, QString* warning)
{
    bool ok = false;
    const int type = m_type->service_type(&ok, error);
    if (!ok) {
        m_type->setFocus(Qt::OtherFocusReason);
        return nullptr;
    }
    const QByteArray name = m_name->dvb_bytes(&ok, error);
    if (!ok) {
        m_name->setFocus(Qt::OtherFocusReason);
        return nullptr;
    }
    const QByteArray provider = m_provider->dvb_bytes(&ok, error);
    if (!ok) {
        m_provider->setFocus(Qt::OtherFocusReason);
        return nullptr;
    }
    // A blank name is no error: the descriptor is still built and the caller gets a warning, so
    // warning has to point to a string.
    if (m_name->is_blank())
        *warning = tr("Не задано имя программы");
    // Name and provider have the same type, so swapping them would compile unnoticed; the order
    // matches txdesc48_parse(). A null result is passed on with the builder's error.
    return txdesc48_build(uint8_t(type), name, provider, error);
}
