/*
 * Builds a grid of captioned editors for a port's network settings and moves values between them
 * and a CombinedPortConfig. setConfig() fills the editors silently, while an edit by the user is
 * passed on as changed(). getConfig() works in two stages, first reading the editors, then
 * checking the values together, and hands out a configuration only when both succeed. The link
 * state is display only: the reload button merely emits needUpdateLinkState(), and the text
 * arrives through setLinkState().
 */
#include "device/widgets/combined_port_config_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/device_error_text.h"
#include "device/model/device_page_makers.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

namespace {

// Internal error number of a check result the widget has no editor for.
constexpr int kUnknownCheckError = 1332;

// Grid rows and indexes into m_captions. The editors array in the constructor and the ids array in
// relang() follow the same order, and StateRow must stay last because both stop before it.
enum Row { IpRow, MaskRow, GwRow, PortRow, MacRow, LinkRow, StateRow };

}  // namespace

CombinedPortConfigWidget::CombinedPortConfigWidget(QWidget* parent)
    : QWidget(parent),
      m_ip(new tip_edit(this)),
      m_mask(new tip_edit(this)),
      m_gw(new tip_edit(this)),
      m_port(new tspinbox(this)),
      m_mac(new tmac_edit(this)),
      m_link(new tcombobox(this)),
      m_state(new QLineEdit(this)),
      m_reload(new tpushbutton(true, this)),
      m_icmp(new tcheckbox(this))
{
    m_port->setRange(0, 65535);
    m_state->setEnabled(false);
    m_reload->setIcon(QIcon(ticon_store::instance().pixmap(QStringLiteral("reload_action"))));
    m_icmp->setChecked(true);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    QWidget* editors[6] = {m_ip, m_mask, m_gw, m_port, m_mac, m_link};
    for (int row = 0; row <= StateRow; ++row) {
        m_captions[row] = new tlabel(this);
        grid->addWidget(m_captions[row], row, 0);
        // The state row shares its second column between a field and a button, so it gets only its
        // caption here.
        if (row < StateRow) {
            m_captions[row]->setBuddy(editors[row]);
            grid->addWidget(editors[row], row, 1);
        }
    }
    m_captions[StateRow]->setBuddy(m_state);
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(m_state, 1);
    stateRow->addWidget(m_reload);
    grid->addLayout(stateRow, StateRow, 1);
    grid->addWidget(m_icmp, StateRow + 1, 0, 1, 2);

    setLinkModes(CombinedPortConfig::linkModeOrder());

    for (tline_edit* edit : {static_cast<tline_edit*>(m_ip), static_cast<tline_edit*>(m_mask),
                             static_cast<tline_edit*>(m_gw), static_cast<tline_edit*>(m_mac)})
        connect(edit, &QLineEdit::textChanged, this, &CombinedPortConfigWidget::changed);
    connect(m_port, qOverload<int>(&QSpinBox::valueChanged), this,
            &CombinedPortConfigWidget::changed);
    connect(m_link, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CombinedPortConfigWidget::changed);
    connect(m_icmp, &QCheckBox::stateChanged, this, &CombinedPortConfigWidget::changed);
    connect(m_reload, &QPushButton::clicked, this,
            &CombinedPortConfigWidget::needUpdateLinkState);
    relang();
}

void CombinedPortConfigWidget::relang()
{
    const int ids[6] = {CombinedPortConfig::IpId,   CombinedPortConfig::MaskId,
                        CombinedPortConfig::GwId,   CombinedPortConfig::PortId,
                        CombinedPortConfig::MacId,  CombinedPortConfig::LinkId};
    for (int row = 0; row < StateRow; ++row)
        m_captions[row]->setText(CombinedPortConfig::paramCaption(ids[row]));
    m_captions[StateRow]->setText(IoParamStr::linkState());
    m_icmp->setText(CombinedPortConfig::paramCaption(CombinedPortConfig::IcmpId));
}

void CombinedPortConfigWidget::setLinkModes(const QList<int>& modes)
{
    // Remembers the mode, not the index, since the new list may place it elsewhere. With mode 3
    // selected, the list {0, 3} selects index 1, {0, 1} falls back to index 0, and an empty list
    // leaves -1.
    const QVariant selected = m_link->current_data();
    const bool wasBlocked = m_link->blockSignals(true);
    m_link->clear();
    for (int mode : modes)
        m_link->addItem(IoParamStr::linkModeText(mode), mode);
    const int at = selected.isValid() ? m_link->findData(selected) : -1;
    m_link->setCurrentIndex(at >= 0 ? at : (m_link->count() > 0 ? 0 : -1));
    // Restores the earlier blocking state, so a caller that had already blocked the box keeps it
    // blocked.
    m_link->blockSignals(wasBlocked);
}

void CombinedPortConfigWidget::setFieldsVisible(int flags)
{
    const bool state = (flags & CombinedPortPageControl::LinkStateField) != 0;
    m_captions[StateRow]->setVisible(state);
    m_state->setVisible(state);
    // Hiding the box also changes the result: getConfig() then reports ICMP as on, whatever the
    // tick. It asks isHidden(), which reflects this call even while the window itself is not yet
    // shown.
    m_icmp->setVisible((flags & CombinedPortPageControl::IcmpField) != 0);
}

void CombinedPortConfigWidget::setConfig(const CombinedPortConfig& config)
{
    // The program fills the editors; that is no change by the user.
    const QSignalBlocker block(this);
    // The blocker on this widget already stops changed(); these also keep the boxes quiet towards
    // listeners connected to them directly, for example through linkBox().
    const QSignalBlocker blockPort(m_port);
    const QSignalBlocker blockLink(m_link);
    const QSignalBlocker blockIcmp(m_icmp);
    m_ip->set_address(config.ip().value());
    m_mask->set_address(config.mask().value());
    m_gw->set_address(config.gw().value());
    m_mac->set_mac(config.mac().value());
    m_port->setValue(config.port().value());
    // A mode missing from the list gives -1, which leaves nothing selected and makes getConfig()
    // refuse the speed.
    m_link->setCurrentIndex(m_link->findData(config.link().value()));
    m_icmp->setChecked(config.icmp().value());
    // The shown state belonged to the earlier settings, so setLinkState() has to come after
    // setConfig().
    clearLinkState();
}

bool CombinedPortConfigWidget::getConfig(CombinedPortConfig& config, QString& error,
                                         QWidget*& focus) const
{
    error.clear();
    focus = nullptr;
    const auto fail = [&error, &focus](const QString& text, QWidget* widget) {
        error = text;
        focus = widget;
        return false;
    };
    bool ok = false;
    const quint32 ip = m_ip->address(&ok);
    if (!ok)
        return fail(m_ip->invalid_address_text(), m_ip);
    const quint32 mask = m_mask->address(&ok);
    if (!ok)
        return fail(m_mask->invalid_mask_text(), m_mask);
    const quint32 gw = m_gw->address(&ok);
    if (!ok)
        return fail(m_gw->invalid_address_text(), m_gw);
    const quint64 mac = m_mac->mac(&ok);
    if (!ok)
        return fail(m_mac->invalid_mac_text(), m_mac);
    if (m_link->currentIndex() < 0)
        return fail(tr("Недопустимое значение скорости!"), m_link);

    // Collected in a local object so that a refused value leaves the caller's config untouched.
    CombinedPortConfig read;
    read.ip().setValue(ip);
    read.mask().setValue(mask);
    read.gw().setValue(gw);
    read.port().setValue(ushort(m_port->value()));
    read.mac().setValue(mac);
    read.link().setValue(m_link->current_data().toInt());
    // A kind without the choice always answers pings.
    read.icmp().setValue(m_icmp->isHidden() ? true : m_icmp->isChecked());

    // check() puts the id of the refused parameter here, which picks the message and the editor to
    // focus. An id without a case ends in an internal error with no editor to focus.
    int id = 0;
    if (!read.check(&id)) {
        switch (id) {
        case CombinedPortConfig::MacId:
            return fail(tr("Недопустимый MAC-адрес!"), m_mac);
        case CombinedPortConfig::IpId:
            return fail(tr("Недопустимый IP-адрес!"), m_ip);
        case CombinedPortConfig::MaskId:
            return fail(tr("Недопустимая маска подсети!"), m_mask);
        case CombinedPortConfig::GwId:
            return fail(tr("Недопустимый адрес шлюза по умолчанию!"), m_gw);
        case CombinedPortConfig::PortId:
            return fail(tr("Недопустимый номер порта!"), m_port);
        default:
            return fail(internalErrorText(kUnknownCheckError), nullptr);
        }
    }
    config.assign(read);
    return true;
}

void CombinedPortConfigWidget::setLinkState(const LinkState& state)
{
    m_state->setText(state.stateText());
}

void CombinedPortConfigWidget::clearLinkState()
{
    m_state->clear();
}
