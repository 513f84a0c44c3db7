/*
 * Builds the pages for editing a streaming protocol's addressing, the stack that holds them, and a
 * separate form for protocol, packets per frame and FEC size. On an address page, values come in
 * through setParams, which also keeps the baseline, and checkInput turns the inputs into a fresh
 * parameter set. Its params then hands out that set, so checkInput has to run first. The stack
 * forwards these calls to the visible page. Bad input is reported as a GuiException carrying the
 * widget to focus, if there is one. The generation form needs no separate check: its params both
 * validates and returns.
 */
#include "output/widgets/protocol_params_widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/exception.h"
#include "gui_base/language_follower.h"
#include "gui_base/msgbox.h"
#include "gui_base/tline_edit.h"

namespace StreamingUi {

using Streaming::ProtocolParams;
using Streaming::StreamingParams;
using Streaming::StreamingProtocol;

namespace {

// Uses the same context as the QT_TRANSLATE_NOOP marks at the call sites; with a different one the
// lookup would miss and the source text would be shown.
QString str(const char* text)
{
    return QCoreApplication::translate("ProtocolParamsStr", text);
}

// Gives the parent a layout holding one centred label, so the parent must not have a layout yet.
// The language callback keeps the pointer and not the characters, so the text has to be a literal
// or live as long as the label.
QLabel* centred_label(const char* text, QWidget* parent)
{
    auto* layout = new QVBoxLayout(parent);
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    follow_language(label, [label, text] { label->setText(str(text)); });
    layout->addWidget(label);
    return label;
}

// Null when there is no set or when the field is not a P, so callers test the result and skip a
// field their protocol does not carry.
template <class P>
P* typed(ProtocolParams* set, int id)
{
    return set ? dynamic_cast<P*>(set->param(id)) : nullptr;
}

template <class P>
const P* typed(const ProtocolParams* set, int id)
{
    return set ? dynamic_cast<const P*>(set->constParam(id)) : nullptr;
}

QSpinBox* spin_box(int minimum, int maximum, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range has to come before the value: a new QSpinBox spans 0 to 99, so setting the TTL
    // default of 128 first would clamp it to 99.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

}  // namespace

EmptyParamsWidget::EmptyParamsWidget(QWidget* parent) : ProtocolParamsWidget(parent)
{
    centred_label(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Нет параметров"), this);
}

ParamsPtr EmptyParamsWidget::params() const
{
    return std::make_shared<Streaming::EmptyProtocolParams>();
}

UnknownParamsWidget::UnknownParamsWidget(QWidget* parent) : ProtocolParamsWidget(parent)
{
    centred_label(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Не поддерживается"), this);
}

ParamsPtr UnknownParamsWidget::params() const
{
    return std::make_shared<Streaming::UnknownProtocolParams>();
}

// Fails unconditionally, so a caller that checks before applying cannot get past this page. There
// is no input to correct, hence the null focus widget.
void UnknownParamsWidget::checkInput()
{
    throw GuiException(str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Недопустимый протокол")), nullptr);
}

// Only the IP row uses the third column, for the multicast button; the other editors span two. The
// FEC box is made on request, and m_fec otherwise stays null, which the other methods test.
UdpParamsWidget::UdpParamsWidget(int protocol, bool fec, QWidget* parent)
    : ProtocolParamsWidget(parent), m_protocol(protocol)
{
    auto* grid = new QGridLayout(this);
    m_mac = new tmac_edit(this);
    m_mac->set_mac(0);
    m_ip = new tip_edit(this);
    m_ip->set_address(0);
    m_dest_port = spin_box(0, 65535, 0, this);
    m_source_port = spin_box(0, 65535, 0, this);
    m_ttl = spin_box(1, 255, 128, this);
    auto* mcast = new QPushButton(this);
    follow_language(mcast, [mcast] {
        mcast->setText(str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Multicast MAC")));
    });
    mcast->setObjectName(QStringLiteral("mcast_mac_button"));
    connect(mcast, &QPushButton::clicked, this, &UdpParamsWidget::makeMcastMac);

    const auto label = [this, grid](int row, int id, QWidget* buddy) {
        auto* l = new QLabel(this);
        follow_language(l, [l, id] { l->setText(ProtocolParams::fieldName(id)); });
        l->setBuddy(buddy);
        grid->addWidget(l, row, 0);
    };
    label(0, ProtocolParams::DestMacAddr, m_mac);
    grid->addWidget(m_mac, 0, 1, 1, 2);
    label(1, ProtocolParams::DestIpAddr, m_ip);
    grid->addWidget(m_ip, 1, 1);
    grid->addWidget(mcast, 1, 2);
    label(2, ProtocolParams::DestPort, m_dest_port);
    grid->addWidget(m_dest_port, 2, 1, 1, 2);
    label(3, ProtocolParams::SourcePort, m_source_port);
    grid->addWidget(m_source_port, 3, 1, 1, 2);
    label(4, ProtocolParams::Ttl, m_ttl);
    grid->addWidget(m_ttl, 4, 1, 1, 2);
    int stretch = 5;
    if (fec) {
        m_fec = new QCheckBox(this);
        QCheckBox* fec_box = m_fec;
        follow_language(fec_box, [fec_box] {
            fec_box->setText(ProtocolParams::fieldName(ProtocolParams::Fec));
        });
        grid->addWidget(m_fec, 5, 0, 1, 3);
        stretch = 6;
    }
    // The first unused row takes the spare height and keeps the fields at the top: row 5 without
    // the FEC box, row 6 with it.
    grid->setRowStretch(stretch, 1);
}

void UdpParamsWidget::setParams(const ParamsPtr& params)
{
    if (!params || params->protocolId() != m_protocol)
        return;
    // The set is shared and not copied. It is the baseline for the change test in checkInput,
    // which fills a new set and leaves this one alone.
    m_loaded = params;
    const ProtocolParams* p = params.get();
    if (const auto* mac = typed<MacAddr>(p, ProtocolParams::DestMacAddr))
        m_mac->set_mac(mac->value());
    if (const auto* ip = typed<IpAddr>(p, ProtocolParams::DestIpAddr))
        m_ip->set_address(ip->value());
    if (const auto* port = typed<NetPort>(p, ProtocolParams::DestPort))
        m_dest_port->setValue(port->value());
    if (const auto* port = typed<NetPort>(p, ProtocolParams::SourcePort))
        m_source_port->setValue(port->value());
    if (const auto* ttl = typed<Streaming::TtlParam>(p, ProtocolParams::Ttl))
        m_ttl->setValue(ttl->value());
    if (m_fec)
        if (const auto* f = typed<IoParamT<bool, false>>(p, ProtocolParams::Fec))
            m_fec->setChecked(f->value());
}

// Returns what the last successful checkInput stored, not what the inputs hold now: a port edited
// from 5000 to 6000 is still reported as 5000 until the next check. Before the first one it
// returns a fresh set from the factory.
ParamsPtr UdpParamsWidget::params() const
{
    if (m_checked)
        return m_checked;
    return ParamsPtr(Streaming::ProtocolParamsFactory::instance().create(m_protocol));
}

QMap<int, QVariant> UdpParamsWidget::inputValues() const
{
    QMap<int, QVariant> values{{ProtocolParams::DestMacAddr, m_mac->text()},
                               {ProtocolParams::DestIpAddr, m_ip->text()},
                               {ProtocolParams::DestPort, m_dest_port->value()},
                               {ProtocolParams::SourcePort, m_source_port->value()},
                               {ProtocolParams::Ttl, m_ttl->value()}};
    if (m_fec)
        values.insert(ProtocolParams::Fec, m_fec->isChecked());
    return values;
}

// Takes over just the fields present in the map. Values from a page without a FEC box have no Fec
// key, so the box here keeps its state.
void UdpParamsWidget::setInputValues(const QMap<int, QVariant>& values)
{
    if (values.contains(ProtocolParams::DestMacAddr))
        m_mac->setText(values.value(ProtocolParams::DestMacAddr).toString());
    if (values.contains(ProtocolParams::DestIpAddr))
        m_ip->setText(values.value(ProtocolParams::DestIpAddr).toString());
    if (values.contains(ProtocolParams::DestPort))
        m_dest_port->setValue(values.value(ProtocolParams::DestPort).toInt());
    if (values.contains(ProtocolParams::SourcePort))
        m_source_port->setValue(values.value(ProtocolParams::SourcePort).toInt());
    if (values.contains(ProtocolParams::Ttl))
        m_ttl->setValue(values.value(ProtocolParams::Ttl).toInt());
    if (m_fec && values.contains(ProtocolParams::Fec))
        m_fec->setChecked(values.value(ProtocolParams::Fec).toBool());
}

// Both addresses must parse first; then MAC, IP and the two ports must be either all zero or all
// non-zero. All zero means no destination is given and passes. The results are stored at the very
// end, so a throw leaves the previous set and change flag as they were.
void UdpParamsWidget::checkInput()
{
    bool mac_ok = false;
    bool ip_ok = false;
    const quint64 mac = m_mac->mac(&mac_ok);
    if (!mac_ok)
        throw GuiException(m_mac->invalid_mac_text(), m_mac);
    const quint32 ip = m_ip->address(&ip_ok);
    if (!ip_ok)
        throw GuiException(m_ip->invalid_address_text(), m_ip);
    const int dest = m_dest_port->value();
    const int source = m_source_port->value();
    // One non-zero field makes all four mandatory. With a MAC, an IP, destination port 5000 and
    // source port 0 this is true, and the source port test below throws with that box as the
    // focus.
    const bool given = mac != 0 || ip != 0 || dest != 0 || source != 0;
    if (given) {
        if (mac == 0)
            throw GuiException(m_mac->invalid_mac_text(), m_mac);
        if (ip == 0)
            throw GuiException(m_ip->invalid_address_text(), m_ip);
        if (dest == 0)
            throw GuiException(IoParamStr::invalidPort(), m_dest_port);
        if (source == 0)
            throw GuiException(IoParamStr::invalidPort(), m_source_port);
    }
    // A new set for each check, so sets that params handed out earlier are not altered by this
    // one.
    ParamsPtr set(Streaming::ProtocolParamsFactory::instance().create(m_protocol));
    if (!set)
        throw GuiException(str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Недопустимый протокол")), nullptr);
    if (given) {
        if (auto* p = typed<MacAddr>(set.get(), ProtocolParams::DestMacAddr))
            p->setValue(mac);
        if (auto* p = typed<IpAddr>(set.get(), ProtocolParams::DestIpAddr))
            p->setValue(ip);
        if (auto* p = typed<NetPort>(set.get(), ProtocolParams::DestPort))
            p->setValue(ushort(dest));
        if (auto* p = typed<NetPort>(set.get(), ProtocolParams::SourcePort))
            p->setValue(ushort(source));
    }
    // Written with or without a destination. A value whose low byte is zero would become 0 in a
    // uchar, so 128 replaces it; within the box's range of 1 to 255 the value goes through as it
    // is.
    if (auto* p = typed<Streaming::TtlParam>(set.get(), ProtocolParams::Ttl))
        p->setValue((m_ttl->value() & 0xFF) ? uchar(m_ttl->value()) : uchar(128));
    if (m_fec)
        if (auto* p = typed<IoParamT<bool, false>>(set.get(), ProtocolParams::Fec))
            p->setValue(m_fec->isChecked());
    m_checked = set;
    m_changed = !m_loaded || m_checked->differs(*m_loaded);
}

// Derives the MAC from the typed IP and writes it to the MAC input only, so checkInput still has
// to run before params reflects it. An IP that does not parse gets the focus, one that is not
// multicast a warning; the MAC input then stays as it was.
void UdpParamsWidget::makeMcastMac()
{
    bool ok = false;
    const quint32 address = m_ip->address(&ok);
    if (!ok) {
        m_ip->setFocus(Qt::OtherFocusReason);
        return;
    }
    const IpAddr ip(address);
    bool multicast = false;
    const MacAddr mac(ip, &multicast);
    if (!multicast) {
        MsgBox::warningMessage(this, str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "IP-адрес %1 не является multicast-адресом!"))
                                         .arg(ip.toString()));
        return;
    }
    m_mac->set_mac(mac.value());
}

ProtocolParamsWidget* createParamsWidget(int protocol, QWidget* parent)
{
    switch (protocol) {
    case StreamingProtocol::NoProto: return new EmptyParamsWidget(parent);
    case StreamingProtocol::Udp: return new UdpParamsWidget(parent);
    case StreamingProtocol::Rtp: return new RtpParamsWidget(parent);
    case StreamingProtocol::RtpFec: return new RtpFecParamsWidget(parent);
    case StreamingProtocol::RtpFecCompat: return new RtpFecCompatParamsWidget(parent);
    default: return new UnknownParamsWidget(parent);
    }
}

// Gives each distinct protocol a page inside a group box and adds the unknown page last. For Udp,
// Rtp, Udp the pages get indexes 0 and 1, the repeat is skipped and the unknown page gets 2; for
// an empty list the unknown page is at 0.
ProtocolParamsEditWidget::ProtocolParamsEditWidget(const QList<int>& protocols, QWidget* parent)
    : QWidget(parent), m_protocols(protocols), m_stack(new QStackedWidget(this))
{
    setMinimumWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);
    for (int id : protocols) {
        // Unknown is left to the code after the loop, which adds it in all cases because
        // currentProtocol falls back on it.
        if (m_entries.contains(id) || id == StreamingProtocol::Unknown)
            continue;
        auto* box = new QGroupBox(m_stack);
        auto* box_layout = new QVBoxLayout(box);
        box_layout->setContentsMargins(0, 0, 0, 0);
        ProtocolParamsWidget* page = createParamsWidget(id, box);
        box_layout->addWidget(page);
        m_entries.insert(id, {m_stack->addWidget(box), page, box});
    }
    auto* unknown = new UnknownParamsWidget(m_stack);
    m_entries.insert(StreamingProtocol::Unknown, {m_stack->addWidget(unknown), unknown, nullptr});
    m_stack->setCurrentIndex(0);
    // The first page counts as loaded until setParams brings a set, so isChanged starts from
    // there.
    m_loaded = 0;
    // Titles shown follow the language; whether to show them is the owner's choice.
    on_language_switch(this, [this] {
        for (const entry& e : std::as_const(m_entries))
            if (e.box && !e.box->title().isEmpty())
                return updateTitle();
    });
}

int ProtocolParamsEditWidget::currentProtocol() const
{
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        if (it->index == m_stack->currentIndex())
            return it.key();
    return StreamingProtocol::Unknown;
}

// Null for a protocol that has no page, since the map then yields a default entry.
ProtocolParamsWidget* ProtocolParamsEditWidget::page(int protocol) const
{
    return m_entries.value(protocol).page;
}

QGroupBox* ProtocolParamsEditWidget::box(int protocol) const
{
    return m_entries.value(protocol).box;
}

void ProtocolParamsEditWidget::setParams(const ParamsPtr& params)
{
    if (!params)
        return;
    const auto it = m_entries.constFind(params->protocolId());
    if (it == m_entries.cend())
        return;
    it->page->setParams(params);
    m_stack->setCurrentIndex(it->index);
    m_loaded = it->index;
}

ParamsPtr ProtocolParamsEditWidget::params() const
{
    return m_entries.value(currentProtocol()).page->params();
}

void ProtocolParamsEditWidget::checkInput()
{
    m_entries.value(currentProtocol()).page->checkInput();
}

// True if the visible page is not the one loaded last, or if that page's own check found a
// difference. The second part is up to date only after checkInput.
bool ProtocolParamsEditWidget::isChanged() const
{
    return m_stack->currentIndex() != m_loaded || m_entries.value(currentProtocol()).page->isChanged();
}

void ProtocolParamsEditWidget::updateTitle()
{
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (!it->box)
            continue;
        it->box->setTitle(m_title ? QCoreApplication::translate("StreamingProtocol", "Протокол %1")
                                        .arg(StreamingProtocol::displayName(it.key()))
                                  : QString());
    }
}

void ProtocolParamsEditWidget::setEnableTitle(bool enable)
{
    m_title = enable;
    updateTitle();
}

void ProtocolParamsEditWidget::setCurrentProtocol(int protocol)
{
    const auto it = m_entries.constFind(protocol);
    if (it == m_entries.cend()) {
        m_stack->setCurrentIndex(m_entries.value(StreamingProtocol::Unknown).index);
        return;
    }
    // Fetched before the switch, as currentProtocol follows the stack and would name the new page
    // afterwards.
    ProtocolParamsWidget* old = m_entries.value(currentProtocol()).page;
    m_stack->setCurrentIndex(it->index);
    // On request the input follows the user from page to page. Leaving the unknown or the empty
    // page passes an empty map, so the target keeps what it had.
    if (m_propagate && old && it->page && old != it->page)
        it->page->setInputValues(old->inputValues());
}

// Each item holds the protocol id as its data, which the other methods go by. If no protocol is
// left for the hardware type, the combo is empty and disabled.
StreamingProtocolCombo::StreamingProtocolCombo(int hardware_type, const QList<int>& left_out, QWidget* parent)
    : QComboBox(parent), m_hardware(hardware_type)
{
    for (int id : Streaming::ProtocolParamsFactory::instance().protocolIds(hardware_type))
        if (!left_out.contains(id))
            addItem(StreamingProtocol::displayName(id), id);
    if (count() > 0)
        setCurrentIndex(0);
    else
        setEnabled(false);
    // Connected after filling, so selecting the first item does not emit currentProtocolChanged;
    // the owner has to read the initial protocol itself.
    connect(this, &QComboBox::currentIndexChanged, this, &StreamingProtocolCombo::emitProtocolChanged);
}

int StreamingProtocolCombo::currentProtocol() const
{
    const int index = currentIndex();
    return index < 0 ? int(StreamingProtocol::Unknown) : itemData(index).toInt();
}

// An id that is not listed gives index -1, which clears the selection; currentProtocol then
// returns Unknown.
void StreamingProtocolCombo::setCurrentProtocol(int protocol)
{
    setCurrentIndex(findData(protocol));
}

QList<int> StreamingProtocolCombo::protocolIds() const
{
    QList<int> ids;
    for (int i = 0; i < count(); ++i)
        ids.append(itemData(i).toInt());
    return ids;
}

void StreamingProtocolCombo::emitProtocolChanged(int index)
{
    if (index >= 0)
        emit currentProtocolChanged(itemData(index).toInt());
}

StreamingParamsWidget::StreamingParamsWidget(int hardware_type, const QList<int>& left_out, bool read_only,
                                             QWidget* parent)
    : QWidget(parent), m_hardware(hardware_type), m_read_only(read_only)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_packets_label = new QLabel(this);
    m_packets = spin_box(1, 7, 7, this);
    m_packets->setReadOnly(read_only);
    m_packets_label->setBuddy(m_packets);
    grid->addWidget(m_packets_label, 0, 0);
    grid->addWidget(m_packets, 0, 1);
    m_protocol_label = new QLabel(this);
    m_combo = new StreamingProtocolCombo(hardware_type, left_out, this);
    if (read_only)
        m_combo->setEnabled(false);
    m_protocol_label->setBuddy(m_combo);
    grid->addWidget(m_protocol_label, 1, 0);
    grid->addWidget(m_combo, 1, 1);
    connect(m_combo, &StreamingProtocolCombo::currentProtocolChanged, this, &StreamingParamsWidget::updFecParams);
    const QList<int> ids = m_combo->protocolIds();
    // The group is made only if the combo offers a protocol that uses FEC. Otherwise it and its
    // boxes stay null, so the methods below test m_fec before using them.
    if (ids.contains(StreamingProtocol::RtpFec) || ids.contains(StreamingProtocol::RtpFecCompat)) {
        m_fec = new QGroupBox(this);
        auto* fec = new QGridLayout(m_fec);
        m_cols_label = new QLabel(m_fec);
        m_rows_label = new QLabel(m_fec);
        m_cols = spin_box(1, 20, 5, m_fec);
        m_rows = spin_box(1, 20, 5, m_fec);
        m_cols->setReadOnly(read_only);
        m_rows->setReadOnly(read_only);
        m_cols_label->setBuddy(m_cols);
        m_rows_label->setBuddy(m_rows);
        fec->addWidget(m_cols_label, 0, 0);
        fec->addWidget(m_cols, 0, 1);
        fec->addWidget(m_rows_label, 1, 0);
        fec->addWidget(m_rows, 1, 1);
        grid->addWidget(m_fec, 2, 0, 1, 2);
    }
    // The combo selected its item before the connection above existed, so the first state of the
    // group is set by hand.
    updFecParams(m_combo->currentProtocol());
    on_language_switch(this, [this] { setTexts(); });
}

void StreamingParamsWidget::setTexts()
{
    m_packets_label->setText(StreamingParams::fieldName(StreamingParams::PacketsInFrame));
    m_protocol_label->setText(StreamingParams::fieldName(StreamingParams::Proto));
    if (m_fec) {
        m_fec->setTitle(str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Параметры генерации FEC")));
        m_cols_label->setText(str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Число столбцов")));
        m_rows_label->setText(str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Число строк")));
    }
}

// A protocol the combo does not list clears the selection, and params then throws until one is
// chosen.
void StreamingParamsWidget::setParams(const StreamingParams& params)
{
    m_combo->setCurrentProtocol(params.protocol());
    m_packets->setValue(int(params.packetsInFrame()));
    if (m_fec) {
        m_cols->setValue(int(params.fecCols()));
        m_rows->setValue(int(params.fecRows()));
    }
}

StreamingParams StreamingParamsWidget::params() const
{
    const int protocol = m_combo->currentProtocol();
    if (protocol == StreamingProtocol::Unknown)
        throw GuiException(str(QT_TRANSLATE_NOOP("ProtocolParamsStr", "Протокол вещания не выбран!")), m_combo);
    StreamingParams p;
    p.setProtocol(protocol);
    const int packets = m_packets->value();
    // Out of range falls back to 7, the box's initial value: 3 stays 3, while 0 or 8 would become
    // 7.
    p.setPacketsInFrame(packets >= 1 && packets <= 7 ? uint(packets) : 7u);
    // The sizes are taken even while the group is disabled, so they are also set for a protocol
    // without FEC.
    if (m_fec) {
        const auto size = [](int v) { return v >= 1 && v <= 20 ? uint(v) : 5u; };
        p.setFecSize(size(m_cols->value()), size(m_rows->value()));
    }
    QString error;
    int id = 0;
    if (p.isValid(&error, &id)) {
        return p;
    }
    QWidget* focus = nullptr;
    switch (id) {
    case StreamingParams::Proto: focus = m_combo; break;
    case StreamingParams::PacketsInFrame: focus = m_packets; break;
    case StreamingParams::FecCols: focus = m_cols; break;
    case StreamingParams::FecRows: focus = m_rows; break;
    default: break;
    }
    throw GuiException(error, focus);
}

// The group is disabled and not hidden, so sizes entered earlier stay visible and apply again with
// the next FEC protocol.
void StreamingParamsWidget::updFecParams(int protocol)
{
    if (m_fec)
        m_fec->setEnabled(protocol == StreamingProtocol::RtpFec || protocol == StreamingProtocol::RtpFecCompat);
}

}  // namespace StreamingUi
