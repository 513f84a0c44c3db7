/*
 * Provides the tabs of a connection dialog, each turning an IoParamMap into input fields and the
 * fields back into a map. setParams() is lenient and puts a default or an empty field where a
 * value is missing. params() is strict where no default fits and throws a GuiException that
 * carries the field at fault. The serial and onboard tabs compare the map's type with their own
 * ioType() before loading it, whereas the network tabs load what fits. The helpers at the top give
 * both rate boxes the same filling, showing and reading.
 */
#include "device/widgets/connection_editors.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

#include "core/exception.h"
#include "device/params/io_param.h"
#include "device/io/serial_io.h"
#include "gui_base/tline_edit.h"
#include "gui_base/twidget.h"

namespace {

QString badRateText()
{
    return IoParamStr::tr("Неверное значение скорости порта.");
}

// Trims and lowercases, so " RS232 " matches "rs232"; a map without the key gives an empty text,
// which matches no editor's type.
QString normalisedType(const IoParamMap& params)
{
    return params.value(QString::fromLatin1(IoParamKey::ioType)).trimmed().toLower();
}

// Editable, without duplicates, the standard rates as items without data.
QComboBox* newRateBox(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->setDuplicatesEnabled(false);
    box->setInsertPolicy(QComboBox::NoInsert);
    for (uint rate : SerialIo::standardBaudrates())
        box->addItem(QString::number(rate));
    // Adding the first item to an empty box selects it; -1 undoes that, so the rate starts empty
    // and has to be given.
    box->setCurrentIndex(-1);
    return box;
}

void showRate(QComboBox* box, const IoParamMap& params)
{
    const QString key = QString::fromLatin1(IoParamKey::rate);
    if (params.contains(key)) {
        const QString rate = params.value(key).trimmed();
        // A rate outside the standard list finds index -1 and is still shown as edit text. Nothing
        // is validated here; readRate() does that.
        const int index = box->findText(rate);
        box->setCurrentIndex(index);
        box->setEditText(rate);
    } else {
        box->setCurrentIndex(-1);
        box->clearEditText();
    }
}

// Reads the text rather than the selected item, so typed rates count as well. Empty text, letters,
// a negative number and 0 all throw, with the box as the field to focus.
SerialIo::Baudrate readRate(QComboBox* box)
{
    bool ok = false;
    const uint rate = box->currentText().trimmed().toUInt(&ok, 10);
    if (!ok || rate == 0)
        throw GuiException(badRateText(), box);
    return SerialIo::Baudrate(rate);
}

void selectData(QComboBox* box, int data)
{
    box->setCurrentIndex(box->findData(data));
}

// With nothing selected gives 0, the data of the first entry: parity "none" or one stop bit.
int selectedData(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

}  // namespace

// ---- network editors

BasicNetIoEditWidget::BasicNetIoEditWidget(QWidget* parent) : DeviceIoEditWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_addressLabel = new tlabel(this);
    m_address = new tip_edit(this);
    m_address->setObjectName(QStringLiteral("addressEdit"));
    m_addressLabel->setBuddy(m_address);
    m_portLabel = new tlabel(this);
    m_port = new tspinbox(this);
    m_port->setObjectName(QStringLiteral("portBox"));
    m_port->setRange(0, 65535);
    m_portLabel->setBuddy(m_port);
    grid->addWidget(m_addressLabel, 0, 0);
    grid->addWidget(m_address, 0, 1);
    grid->addWidget(m_portLabel, 1, 0);
    grid->addWidget(m_port, 1, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
}

void BasicNetIoEditWidget::setParams(const IoParamMap& params)
{
    // Emptied first, so that a missing or unreadable host does not leave the previous address
    // standing.
    m_address->clear();
    const QString host = QString::fromLatin1(IoParamKey::host);
    if (params.contains(host)) {
        IpAddr address;
        if (address.fromString(params.value(host)))
            m_address->set_address(address.value());
    }
    m_port->setValue(0);
    const QString port = QString::fromLatin1(IoParamKey::port);
    if (params.contains(port)) {
        bool ok = false;
        const uint value = params.value(port).trimmed().toUInt(&ok, 10);
        // A number beyond 16 bits is dropped instead of clamped: "70000" leaves the 0 set above.
        if (ok && value <= 0xFFFF)
            m_port->setValue(int(value));
    }
}

IoParamMap BasicNetIoEditWidget::params()
{
    bool ok = false;
    const quint32 address = m_address->address(&ok);
    if (!ok)
        throw GuiException(m_address->invalid_address_text(), m_address);
    // The box keeps its last value when its text was cleared; the text is what the user sees.
    m_port->interpretText();
    const NetPort port(m_port->text().trimmed().isEmpty() ? ushort(0) : ushort(m_port->value()));
    if (!port.isValid())
        throw GuiException(IoParamStr::tr("Недопустимый порт %1.\n").arg(port.value()), m_port);
    IoParamMap map;
    // The type comes from the subclass, so a UDP map loaded into the TCP tab is returned as "tcp".
    map.insert(QString::fromLatin1(IoParamKey::ioType), ioType());
    map.insert(QString::fromLatin1(IoParamKey::host), IpAddr(address).toString());
    map.insert(QString::fromLatin1(IoParamKey::port), port.toString());
    return map;
}

void BasicNetIoEditWidget::clear()
{
    m_address->clear();
    m_port->clear();
}

// Needs the finished subclass: portCaption() is pure virtual here, so the constructor cannot call
// this and the host must.
void BasicNetIoEditWidget::relang()
{
    m_addressLabel->setText(IoParamStr::tr("IP-адрес"));
    m_portLabel->setText(portCaption());
}

QString TcpIoEditWidget::portCaption() const
{
    return IoParamStr::tr("TCP-порт");
}

QString UdpIoEditWidget::portCaption() const
{
    return IoParamStr::tr("UDP-порт");
}

// ---- local serial port

Rs232IoEditWidget::Rs232IoEditWidget(QWidget* parent) : DeviceIoEditWidget(parent)
{
    auto* grid = new QGridLayout(this);
    m_portLabel = new tlabel(this);
    m_portEdit = new tline_edit(this);
    m_portEdit->setObjectName(QStringLiteral("portEdit"));
    m_portLabel->setBuddy(m_portEdit);
    m_rateLabel = new tlabel(this);
    m_rate = newRateBox(this);
    m_rate->setObjectName(QStringLiteral("rateBox"));
    m_rateLabel->setBuddy(m_rate);
    m_modeLabel = new tlabel(this);
    m_bits = new tspinbox(this);
    m_bits->setObjectName(QStringLiteral("bitsBox"));
    m_bits->setRange(5, 9);
    m_bits->setValue(8);
    m_parity = new QComboBox(this);
    m_parity->setObjectName(QStringLiteral("parityBox"));
    // The item data, not the text, goes into SerialIo::Parity in params(), and the stop box works
    // alike: there "1.5" carries 1 and "2" carries 2.
    m_parity->addItem(QStringLiteral("none"), 0);
    m_parity->addItem(QStringLiteral("even"), 1);
    m_parity->addItem(QStringLiteral("odd"), 2);
    m_stop = new QComboBox(this);
    m_stop->setObjectName(QStringLiteral("stopBox"));
    m_stop->addItem(QStringLiteral("1"), 0);
    m_stop->addItem(QStringLiteral("1.5"), 1);
    m_stop->addItem(QStringLiteral("2"), 2);
    m_modeLabel->setBuddy(m_bits);

    grid->addWidget(m_portLabel, 0, 0);
    grid->addWidget(m_portEdit, 0, 1, 1, 3);
    grid->addWidget(m_rateLabel, 1, 0);
    grid->addWidget(m_rate, 1, 1);
    grid->addWidget(m_modeLabel, 2, 0);
    grid->addWidget(m_bits, 2, 1);
    grid->addWidget(m_parity, 2, 2);
    grid->addWidget(m_stop, 2, 3);
    grid->setRowStretch(3, 1);
}

void Rs232IoEditWidget::setParams(const IoParamMap& params)
{
    // In a map of another type the port key can mean something else, such as a TCP port number
    // instead of a port name, so the form is emptied.
    if (normalisedType(params) != ioType()) {
        clear();
        return;
    }
    m_portEdit->setText(params.value(QString::fromLatin1(IoParamKey::port)));
    showRate(m_rate, params);

    const QString bitsKey = QString::fromLatin1(IoParamKey::bits);
    // Stays 8 when the key is missing or holds no number: "7" gives 7, "x" gives 8, and "12" ends
    // as 9 in the box.
    int bits = 8;
    if (params.contains(bitsKey)) {
        bool ok = false;
        const int value = params.value(bitsKey).trimmed().toInt(&ok, 10);
        if (ok)
            bits = value;
    }
    m_bits->setValue(bits);  // the box clamps to 5..9

    // A missing key skips the parsing; then, or when fromString() refuses the text, entry 0 is
    // selected. The stop bits follow the same rule.
    SerialIo::Parity parity;
    const QString parityKey = QString::fromLatin1(IoParamKey::parity);
    selectData(m_parity, params.contains(parityKey) && parity.fromString(params.value(parityKey))
                             ? parity.value()
                             : 0);
    SerialIo::StopBits stop;
    const QString stopKey = QString::fromLatin1(IoParamKey::stop);
    selectData(m_stop,
               params.contains(stopKey) && stop.fromString(params.value(stopKey)) ? stop.value() : 0);
}

IoParamMap Rs232IoEditWidget::params()
{
    const QString port = m_portEdit->text().trimmed();
    if (port.isEmpty())
        throw GuiException(IoParamStr::tr("Не задан порт."), m_portEdit);
    const SerialIo::Baudrate rate = readRate(m_rate);
    m_bits->interpretText();
    // An emptied field means 8 data bits. The range test below also holds if a caller has changed
    // the box's limits through bitsBox().
    int bits = m_bits->text().trimmed().isEmpty() ? 8 : m_bits->value();
    if (bits < 5 || bits > 9)
        bits = 8;
    return Rs232Io::makeParams(port, rate, SerialIo::DataBits(bits),
                               SerialIo::Parity(selectedData(m_parity)),
                               SerialIo::StopBits(selectedData(m_stop)));
}

// Afterwards params() throws until a port and a rate are entered, while bits, parity and stop bits
// fall back to 8, none and 1.
void Rs232IoEditWidget::clear()
{
    m_portEdit->clear();
    m_bits->clear();
    m_rate->setCurrentIndex(-1);
    m_rate->clearEditText();
    m_parity->setCurrentIndex(-1);
    m_stop->setCurrentIndex(-1);
}

void Rs232IoEditWidget::relang()
{
    m_portLabel->setText(IoParamStr::tr("Порт"));
    m_rateLabel->setText(IoParamStr::tr("Скорость"));
    m_modeLabel->setText(IoParamStr::tr("Режим"));
}

// ---- board serial port

Rs232OnboardIoEditWidget::Rs232OnboardIoEditWidget(QWidget* parent) : DeviceIoEditWidget(parent)
{
    auto* grid = new QGridLayout(this);
    m_rateLabel = new tlabel(this);
    m_rate = newRateBox(this);
    m_rate->setObjectName(QStringLiteral("rateBox"));
    m_rateLabel->setBuddy(m_rate);
    grid->addWidget(m_rateLabel, 0, 0);
    grid->addWidget(m_rate, 0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
}

void Rs232OnboardIoEditWidget::setBaudrate(quint32 rate)
{
    // Sets the text alone and not the index, which suffices because readRate() looks at the text.
    m_rate->setEditText(QString::number(rate));
}

void Rs232OnboardIoEditWidget::setParams(const IoParamMap& params)
{
    // Only the rate is emptied; the port index set by the host stays, unlike in clear().
    if (normalisedType(params) != ioType()) {
        m_rate->setCurrentIndex(-1);
        m_rate->clearEditText();
        return;
    }
    showRate(m_rate, params);
    bool ok = false;
    const uint port = params.value(QString::fromLatin1(IoParamKey::port)).trimmed().toUInt(&ok, 10);
    // Missing, negative or unreadable ports become 0, and so does a value above the int maximum,
    // which the cast could not hold.
    m_portIndex = ok && port <= uint(std::numeric_limits<int>::max()) ? int(port) : 0;
}

IoParamMap Rs232OnboardIoEditWidget::params()
{
    return Rs232OnboardIo::makeParams(m_portIndex, readRate(m_rate));
}

void Rs232OnboardIoEditWidget::clear()
{
    m_rate->setCurrentIndex(-1);
    m_rate->clearEditText();
    m_portIndex = 0;
}

void Rs232OnboardIoEditWidget::relang()
{
    m_rateLabel->setText(IoParamStr::tr("Скорость"));
}

// ---- board port without parameters

OnboardNoParamsIoEditWidget::OnboardNoParamsIoEditWidget(QWidget* parent)
    : DeviceIoEditWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    m_label = new tlabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    box->addWidget(m_label);
}

void OnboardNoParamsIoEditWidget::setParams(const IoParamMap& params)
{
    const QString key = QString::fromLatin1(IoParamKey::port);
    // "3" gives 3 and an unreadable port 0, but another type or a missing port gives -1, the
    // built-in port.
    if (normalisedType(params) == ioType() && params.contains(key)) {
        bool ok = false;
        const int port = params.value(key).trimmed().toInt(&ok, 10);
        m_port = ok ? port : 0;
    } else {
        m_port = -1;
    }
}

IoParamMap OnboardNoParamsIoEditWidget::params()
{
    return OnboardNoParamsIo::makeParams(m_port);
}

void OnboardNoParamsIoEditWidget::relang()
{
    m_label->setText(IoParamStr::tr("Нет параметров"));
}
