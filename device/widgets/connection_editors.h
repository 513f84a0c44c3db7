#pragma once

#include <QString>
#include <QWidget>

#include "device/io/io_param_map.h"

class QComboBox;
class QSpinBox;
class tip_edit;
class tlabel;
class tline_edit;

// One tab of the connection dialog: loads an IoParamMap into its inputs and builds a new one
// from them. params() refuses bad input with a GuiException naming the input to focus.
// Captions are set by relang(), which the host calls after construction.
class DeviceIoEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceIoEditWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    // The "io_type" the editor produces.
    virtual QString ioType() const = 0;
    // The tab text.
    virtual QString title() const = 0;
    virtual void setParams(const IoParamMap& params) = 0;
    virtual IoParamMap params() = 0;
    virtual void clear() = 0;
    virtual void relang() = 0;

    QString caption() const { return title(); }
};

// Address and port, for TCP and UDP.
class BasicNetIoEditWidget : public DeviceIoEditWidget
{
    Q_OBJECT

public:
    explicit BasicNetIoEditWidget(QWidget* parent = nullptr);

    // The io_type of the map is not looked at: a TCP editor takes a UDP map as well.
    void setParams(const IoParamMap& params) override;
    IoParamMap params() override;
    void clear() override;
    void relang() override;

    tip_edit* addressEdit() const { return m_address; }
    QSpinBox* portBox() const { return m_port; }

protected:
    virtual QString portCaption() const = 0;

private:
    tlabel* m_addressLabel;
    tlabel* m_portLabel;
    tip_edit* m_address;
    QSpinBox* m_port;
};

class TcpIoEditWidget : public BasicNetIoEditWidget
{
    Q_OBJECT

public:
    explicit TcpIoEditWidget(QWidget* parent = nullptr) : BasicNetIoEditWidget(parent) {}
    QString ioType() const override { return QStringLiteral("tcp"); }
    QString title() const override { return QStringLiteral("TCP/IP"); }

protected:
    QString portCaption() const override;
};

class UdpIoEditWidget : public BasicNetIoEditWidget
{
    Q_OBJECT

public:
    explicit UdpIoEditWidget(QWidget* parent = nullptr) : BasicNetIoEditWidget(parent) {}
    QString ioType() const override { return QStringLiteral("udp"); }
    QString title() const override { return QStringLiteral("UDP"); }

protected:
    QString portCaption() const override;
};

// A local serial port: name and line settings.
class Rs232IoEditWidget : public DeviceIoEditWidget
{
    Q_OBJECT

public:
    explicit Rs232IoEditWidget(QWidget* parent = nullptr);

    QString ioType() const override { return QStringLiteral("rs232"); }
    QString title() const override { return QStringLiteral("RS232"); }
    void setParams(const IoParamMap& params) override;
    IoParamMap params() override;
    void clear() override;
    void relang() override;

    tline_edit* portEdit() const { return m_portEdit; }
    QComboBox* rateBox() const { return m_rate; }
    QSpinBox* bitsBox() const { return m_bits; }
    QComboBox* parityBox() const { return m_parity; }
    QComboBox* stopBox() const { return m_stop; }

private:
    tlabel* m_portLabel;
    tlabel* m_rateLabel;
    tlabel* m_modeLabel;
    tline_edit* m_portEdit;
    QComboBox* m_rate;
    QSpinBox* m_bits;
    QComboBox* m_parity;
    QComboBox* m_stop;
};

// The serial port of a board behind a master: only the rate is edited; the host sets the
// port index.
class Rs232OnboardIoEditWidget : public DeviceIoEditWidget
{
    Q_OBJECT

public:
    explicit Rs232OnboardIoEditWidget(QWidget* parent = nullptr);

    QString ioType() const override { return QStringLiteral("rs232_brd"); }
    QString title() const override { return QStringLiteral("RS232"); }
    void setParams(const IoParamMap& params) override;
    IoParamMap params() override;
    void clear() override;
    void relang() override;

    int portIndex() const { return m_portIndex; }
    QComboBox* rateBox() const { return m_rate; }

public slots:
    void setPort(quint32 port) { m_portIndex = int(port); }
    void setPortId(int port) { m_portIndex = port; }
    void setBaudrate(quint32 rate);

private:
    int m_portIndex = 0;
    tlabel* m_rateLabel;
    QComboBox* m_rate;
};

// A board port without parameters; port -1 is the master's own built-in port.
class OnboardNoParamsIoEditWidget : public DeviceIoEditWidget
{
    Q_OBJECT

public:
    explicit OnboardNoParamsIoEditWidget(QWidget* parent = nullptr);

    QString ioType() const override { return QStringLiteral("noparam_brd"); }
    QString title() const override { return QStringLiteral("Onboard"); }
    void setParams(const IoParamMap& params) override;
    IoParamMap params() override;
    void clear() override {}
    void relang() override;

    int port() const { return m_port; }
    tlabel* captionLabel() const { return m_label; }

public slots:
    void setPort(int port) { m_port = port; }

private:
    int m_port = -1;
    tlabel* m_label;
};
