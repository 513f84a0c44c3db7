/*
 * Builds the form for a data port's address, mask, MAC, link mode and ping reply, and turns it
 * into a StreamingPortConfig and back. setConfig fills the controls, user edits come out as the
 * changed signal, and config reads the controls again, throwing on the first one it cannot accept.
 * The link state is display only: it never enters the config, and its row exists just when the
 * constructor was asked for it.
 */
#include "streamer/pages/streaming_port_config_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QStyle>
#include <QSignalBlocker>

#include "core/exception.h"
#include "device/params/io_param.h"
#include "gui_base/tcheckbox.h"
#include "gui_base/tcombobox.h"
#include "gui_base/ticon_store.h"
#include "gui_base/tline_edit.h"
#include "gui_base/tpushbutton.h"
#include "gui_base/twidget.h"

namespace StreamingUi {

namespace {

// The values serve both as grid rows and as indexes into m_labels, so a new row also needs room in
// that array and, up to LinkRow, a place in the constructor's editors list.
enum Row { IpRow, MaskRow, MacRow, LinkRow, StateRow };

}  // namespace

StreamingPortConfigWidget::StreamingPortConfigWidget(bool withLinkState, QWidget* parent)
    : QWidget(parent),
      m_ip(new tip_edit(this)),
      m_mask(new tip_edit(this)),
      m_mac(new tmac_edit(this)),
      m_link(new tcombobox(this)),
      m_icmp(new tcheckbox(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Must stay in the order of Row, since the loop pairs label and editor by index.
    QWidget* editors[] = {m_ip, m_mask, m_mac, m_link};
    for (int row = IpRow; row <= LinkRow; ++row) {
        m_labels[row] = new tlabel(this);
        m_labels[row]->setBuddy(editors[row]);
        grid->addWidget(m_labels[row], row, 0);
        grid->addWidget(editors[row], row, 1);
    }
    // The ICMP box takes the first free row: 4 without the link state, 5 with it.
    int next = StateRow;
    if (withLinkState) {
        m_labels[StateRow] = new tlabel(this);
        m_state = new QLineEdit(this);
        m_state->setEnabled(false);
        m_reload = new tpushbutton(true, this);
        m_reload->setIcon(QIcon(ticon_store::instance().pixmap(QStringLiteral("reload_action"))));
        auto* stateRow = new QHBoxLayout;
        stateRow->addWidget(m_state, 1);
        stateRow->addWidget(m_reload);
        grid->addWidget(m_labels[StateRow], StateRow, 0);
        grid->addLayout(stateRow, StateRow, 1);
        connect(m_reload, &QPushButton::clicked, this,
                &StreamingPortConfigWidget::needUpdateLinkState);
        ++next;
    }
    // The defaults and the list entries are set before the signals are connected, so building the
    // form does not report a change.
    m_icmp->setChecked(true);
    grid->addWidget(m_icmp, next, 0, 1, 2);

    for (int mode : LinkMode::selectableValues())
        m_link->addItem(IoParamStr::linkModeText(mode), mode);

    for (tline_edit* edit : {static_cast<tline_edit*>(m_ip), static_cast<tline_edit*>(m_mask),
                             static_cast<tline_edit*>(m_mac)})
        connect(edit, &QLineEdit::textChanged, this, &StreamingPortConfigWidget::changed);
    connect(m_link, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &StreamingPortConfigWidget::changed);
    connect(m_icmp, &QCheckBox::stateChanged, this, &StreamingPortConfigWidget::changed);
    relang();
}

// The label of the state row is null when the widget was built without it. Link entries are
// renamed in place through their stored mode, which keeps the selection; the width is fitted last
// because it depends on the new texts.
void StreamingPortConfigWidget::relang()
{
    m_labels[IpRow]->setText(tr("IP-адрес"));
    m_labels[MaskRow]->setText(tr("Маска подсети"));
    m_labels[MacRow]->setText(tr("MAC-адрес"));
    m_labels[LinkRow]->setText(tr("Скорость и дуплекс"));
    if (m_labels[StateRow])
        m_labels[StateRow]->setText(tr("Состояние подключения"));
    m_icmp->setText(tr("Отвечать на ICMP эхо-запрос (PING)"));
    for (int i = 0; i < m_link->count(); ++i)
        m_link->setItemText(i, IoParamStr::linkModeText(m_link->itemData(i).toInt()));
    fitLinkState();
}

// Takes the widest of the text now shown and the link mode names, then adds margins and frame.
// With a widest text of 100 pixels, no margins and a frame of 2, the minimum is 100 + 2 * 2 + 4 =
// 108.
void StreamingPortConfigWidget::fitLinkState()
{
    if (!m_state)
        return;
    // The state reads like a link mode: room for the widest in the language shown.
    const QFontMetrics metrics = m_state->fontMetrics();
    int widest = metrics.horizontalAdvance(m_state->text());
    for (int i = 0; i < m_link->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(m_link->itemText(i)));
    const QMargins margins = m_state->textMargins();
    const int frame = m_state->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_state);
    // QLineEdit keeps two pixels of its own on each side of the text.
    m_state->setMinimumWidth(widest + margins.left() + margins.right() + 2 * frame + 4);
}

// Signals are not blocked here, so changed can fire while the fields are filled; a caller that
// tracks user edits has to allow for that.
void StreamingPortConfigWidget::setConfig(const Streaming::StreamingPortConfig& config)
{
    m_ip->set_address(config.ip().value());
    m_mask->set_address(config.mask().value());
    m_mac->set_mac(config.mac().value());
    m_link->setCurrentIndex(m_link->findData(config.link().value()));
    m_icmp->setChecked(config.icmp().value());
    clearLinkState();
}

void StreamingPortConfigWidget::setConfigAndLinkState(const Streaming::StreamingPortConfig& config,
                                                      const LinkState& state)
{
    // The order matters, because setConfig clears the link state.
    setConfig(config);
    setLinkState(state);
}

void StreamingPortConfigWidget::setLinkState(const LinkState& state)
{
    if (m_state)
        m_state->setText(state.stateText());
    fitLinkState();
}

void StreamingPortConfigWidget::clearLinkState()
{
    if (m_state)
        m_state->clear();
}

// Checks in two stages: first that each text can be read at all, then the config's own rules on
// the values. The first failure throws, so a config is returned only when both stages pass.
Streaming::StreamingPortConfig StreamingPortConfigWidget::config() const
{
    bool ok = false;
    const quint32 ip = m_ip->address(&ok);
    if (!ok)
        throw GuiException(m_ip->invalid_address_text(), m_ip);
    const quint32 mask = m_mask->address(&ok);
    if (!ok)
        throw GuiException(m_mask->invalid_mask_text(), m_mask);
    const quint64 mac = m_mac->mac(&ok);
    if (!ok)
        throw GuiException(m_mac->invalid_mac_text(), m_mac);
    // Nothing is selected after setConfig met an unlisted link code; the user then has to pick a
    // mode before the config can be taken.
    if (m_link->currentIndex() < 0)
        throw GuiException(tr("Недопустимое значение скорости!"), m_link);

    Streaming::StreamingPortConfig config;
    config.ip().setValue(ip);
    config.mask().setValue(mask);
    config.mac().setValue(mac);
    config.link().setValue(m_link->current_data().toInt());
    config.icmp().setValue(m_icmp->isChecked());
    QString error;
    int id = 0;
    if (!config.isValid(&error, &id)) {
        switch (id) {
        case Streaming::StreamingPortConfig::IpId:
            throw GuiException(tr("Недопустимый IP-адрес!"), m_ip);
        case Streaming::StreamingPortConfig::MaskId:
            throw GuiException(tr("Недопустимая маска подсети!"), m_mask);
        case Streaming::StreamingPortConfig::MacId:
            throw GuiException(tr("Недопустимый MAC-адрес!"), m_mac);
        // A failure of some other parameter has no control tied to it here, so its own text is
        // shown without moving the focus.
        default:
            throw GuiException(error, nullptr);
        }
    }
    return config;
}

}  // namespace StreamingUi
