/*
 * Edits the network name descriptor, whose whole payload is one DVB-encoded string. decode()
 * therefore hands the payload bytes straight to the text field, and encode() takes them back with
 * a length check.
 */
#include "dvb/widgets/desc/tags/txdvb_desc40_editor_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "dvb/widgets/attrs/txdvbstring_edit.h"
#include "dvb/desc/tags/txdesc40.h"

txdvb_desc40_editor_widget::txdvb_desc40_editor_widget(int output_flag, int context,
                                                       int input_count, QWidget* parent)
    : txdvb_desc_editor_widget(output_flag, context, input_count, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout();
    m_name = new txdvbstring_edit(txdesc40::tr("название сети"), true, this, 4);
    auto* label = new QLabel(txdesc40::tr("Название сети"), this);
    label->setBuddy(m_name);
    row->addWidget(label);
    row->addWidget(m_name, 1);
    layout->addLayout(row);
    layout->addStretch(1);
}

void txdvb_desc40_editor_widget::clear()
{
    m_name->clear();
}

void txdvb_desc40_editor_widget::decode(const txdvb_desc* desc)
{
    // A null descriptor shows as an empty name.
    m_name->set_dvb_bytes(desc ? desc->payload_bytes() : QByteArray());
}

txdvb_desc* txdvb_desc40_editor_widget::encode(QString* error, QString* warning)
{
    // The caller may pass no warning string; one that is passed comes back empty.
    if (warning)
        warning->clear();
    bool ok = false;
    const QByteArray bytes = m_name->dvb_bytes(&ok, error);
    if (!ok) {
        m_name->setFocus(Qt::OtherFocusReason);
        return nullptr;
    }
    // Counted in encoded bytes, not characters, because the descriptor's length field is a single
    // byte: 255 passes, 256 is refused.
    if (bytes.size() >= 256) {
        *error = txdesc40::tr("Длина названия сети в DVB-кодировке не должна превышать 255 байт.");
        return nullptr;
    }
    auto* desc = new txdesc40;
    // An empty name is allowed; the descriptor then keeps the payload it was constructed with.
    if (!bytes.isEmpty())
        desc->set_payload(bytes, true, false);
    return desc;
}
