/*
 * Declares the editors for a streaming protocol's addressing and for its generation settings. An
 * address page is used in order: setParams loads it, checkInput validates and stores, then params
 * and isChanged report the outcome of that check. ProtocolParamsEditWidget stacks the pages and
 * forwards to the visible one, while StreamingParamsWidget stands apart and pairs a protocol combo
 * with size boxes. The widgets belong to their Qt parents, so callers must not delete what the
 * accessors return.
 */
#pragma once

#include <QComboBox>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

#include <memory>

#include "output/streaming_protocol.h"

class QCheckBox;
class QLabel;
class QGroupBox;
class QSpinBox;
class QStackedWidget;
class tip_edit;
class tmac_edit;

namespace StreamingUi {

using ParamsPtr = std::shared_ptr<Streaming::ProtocolParams>;

// One page of the protocol editor. checkInput raises GuiException with the widget to focus.
class ProtocolParamsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProtocolParamsWidget(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual void setParams(const ParamsPtr& params) = 0;
    virtual ParamsPtr params() const = 0;
    // Raw input by field id, for moving it between pages; a page without input fields can keep the
    // empty default.
    virtual QMap<int, QVariant> inputValues() const { return {}; }
    virtual void setInputValues(const QMap<int, QVariant>&) {}
    virtual void checkInput() = 0;

    // Meaningful after checkInput, which sets the flag on pages with input fields; on the others
    // it stays false.
    bool isChanged() const { return m_changed; }

protected:
    bool m_changed = false;
    // The set last accepted by setParams, shared with the caller and compared against on a check;
    // null until one is loaded.
    ParamsPtr m_loaded;
};

class EmptyParamsWidget : public ProtocolParamsWidget
{
    Q_OBJECT

public:
    explicit EmptyParamsWidget(QWidget* parent = nullptr);
    void setParams(const ParamsPtr&) override {}
    ParamsPtr params() const override;
    void checkInput() override {}
};

// Stands in for protocols without a page of their own; its check throws, so such a choice is not
// accepted.
class UnknownParamsWidget : public ProtocolParamsWidget
{
    Q_OBJECT

public:
    explicit UnknownParamsWidget(QWidget* parent = nullptr);
    void setParams(const ParamsPtr&) override {}
    ParamsPtr params() const override;
    void checkInput() override;
};

// The address grid: MAC, IP with "Multicast MAC", ports and TTL.
class UdpParamsWidget : public ProtocolParamsWidget
{
    Q_OBJECT

public:
    explicit UdpParamsWidget(QWidget* parent = nullptr) : UdpParamsWidget(Streaming::StreamingProtocol::Udp, false, parent) {}

    void setParams(const ParamsPtr& params) override;
    ParamsPtr params() const override;
    QMap<int, QVariant> inputValues() const override;
    void setInputValues(const QMap<int, QVariant>& values) override;
    void checkInput() override;

    tmac_edit* macEdit() const { return m_mac; }
    tip_edit* ipEdit() const { return m_ip; }
    QSpinBox* destPortBox() const { return m_dest_port; }
    QSpinBox* sourcePortBox() const { return m_source_port; }
    QSpinBox* ttlBox() const { return m_ttl; }
    QCheckBox* fecBox() const { return m_fec; }

public slots:
    void makeMcastMac();

protected:
    UdpParamsWidget(int protocol, bool fec, QWidget* parent);

private:
    int m_protocol;
    tmac_edit* m_mac;
    tip_edit* m_ip;
    QSpinBox* m_dest_port;
    QSpinBox* m_source_port;
    QSpinBox* m_ttl;
    QCheckBox* m_fec = nullptr;
    // Null until checkInput has succeeded once; each later success replaces the set and does not
    // modify it.
    ParamsPtr m_checked;
};

// Differs from the UDP page by its protocol id; the protected constructor, for the FEC variants,
// also turns the FEC box on.
class RtpParamsWidget : public UdpParamsWidget
{
    Q_OBJECT

public:
    explicit RtpParamsWidget(QWidget* parent = nullptr) : UdpParamsWidget(Streaming::StreamingProtocol::Rtp, false, parent) {}

protected:
    RtpParamsWidget(int protocol, QWidget* parent) : UdpParamsWidget(protocol, true, parent) {}
};

class RtpFecParamsWidget : public RtpParamsWidget
{
    Q_OBJECT

public:
    explicit RtpFecParamsWidget(QWidget* parent = nullptr) : RtpParamsWidget(Streaming::StreamingProtocol::RtpFec, parent) {}
};

class RtpFecCompatParamsWidget : public RtpParamsWidget
{
    Q_OBJECT

public:
    explicit RtpFecCompatParamsWidget(QWidget* parent = nullptr)
        : RtpParamsWidget(Streaming::StreamingProtocol::RtpFecCompat, parent)
    {
    }
};

// A new page for the protocol id; the unknown page for ids without one.
ProtocolParamsWidget* createParamsWidget(int protocol, QWidget* parent = nullptr);

// One page per protocol in a stack; 256 is the unknown page.
class ProtocolParamsEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ProtocolParamsEditWidget(const QList<int>& protocols, QWidget* parent = nullptr);

    void setParams(const ParamsPtr& params);
    ParamsPtr params() const;
    void checkInput();
    bool isChanged() const;
    void updateTitle();

    int currentProtocol() const;
    ProtocolParamsWidget* page(int protocol) const;
    QGroupBox* box(int protocol) const;

public slots:
    void setCurrentProtocol(int protocol);
    void setEnableTitle(bool enable);
    // Off by default; when on, setCurrentProtocol copies the input of the page being left to the
    // new one.
    void setPropagateInput(bool propagate) { m_propagate = propagate; }

private:
    struct entry
    {
        // Position in the stack, not the protocol id; -1 and null pointers are what looking up an
        // absent id gives.
        int index = -1;
        ProtocolParamsWidget* page = nullptr;
        QGroupBox* box = nullptr;
    };
    QList<int> m_protocols;
    bool m_title = true;
    bool m_propagate = false;
    QStackedWidget* m_stack;
    QMap<int, entry> m_entries;
    int m_loaded = 0;
};

// Lists the protocols the factory offers for a hardware type, less those left out. The ids are
// kept as item data, so callers deal in ids and not in indexes.
class StreamingProtocolCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit StreamingProtocolCombo(int hardware_type, QWidget* parent = nullptr)
        : StreamingProtocolCombo(hardware_type, {}, parent)
    {
    }
    StreamingProtocolCombo(int hardware_type, const QList<int>& left_out, QWidget* parent = nullptr);

    int hardwareType() const { return m_hardware; }
    int currentProtocol() const;
    void setCurrentProtocol(int protocol);
    QList<int> protocolIds() const;

signals:
    void currentProtocolChanged(int protocol);

private slots:
    void emitProtocolChanged(int index);

private:
    int m_hardware;
};

// The editor of the streaming generation settings.
class StreamingParamsWidget : public QWidget
{
    Q_OBJECT

public:
    StreamingParamsWidget(int hardware_type, const QList<int>& left_out, bool read_only,
                          QWidget* parent = nullptr);

    void setTexts();
    void setParams(const Streaming::StreamingParams& params);
    // Throws GuiException with the widget to focus if no protocol is chosen or the settings are
    // invalid.
    Streaming::StreamingParams params() const;

    StreamingProtocolCombo* protocolCombo() const { return m_combo; }
    QSpinBox* packetsBox() const { return m_packets; }
    QGroupBox* fecGroup() const { return m_fec; }
    QSpinBox* colsBox() const { return m_cols; }
    QSpinBox* rowsBox() const { return m_rows; }

public slots:
    void updFecParams(int protocol);

private:
    int m_hardware;
    bool m_read_only;
    QLabel* m_packets_label;
    QLabel* m_protocol_label;
    QSpinBox* m_packets;
    StreamingProtocolCombo* m_combo;
    // This and the four pointers after it are set together, and only when the combo offers a FEC
    // protocol; test it before using them.
    QGroupBox* m_fec = nullptr;
    QLabel* m_cols_label = nullptr;
    QLabel* m_rows_label = nullptr;
    QSpinBox* m_cols = nullptr;
    QSpinBox* m_rows = nullptr;
};

}  // namespace StreamingUi
