#pragma once

#include <QWidget>

#include <memory>

#include "gui_base/tdialog.h"
#include "output/model/output_records.h"
#include "output/streaming_protocol.h"

class QPushButton;
class tcheckbox;
class tline_edit;
class tspinbox;
class ttabwidget;
class txhex_dec_edit;
class txtable_vn_edit;

namespace StreamingUi {
class ProtocolParamsEditWidget;
class StreamingParamsWidget;
}  // namespace StreamingUi

// transport_stream_id and original_network_id of one output stream.
class OutputStreamIpGeneralWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OutputStreamIpGeneralWidget(bool read_only, QWidget* parent = nullptr);

    void setParams(const s_output_general_params& params);
    // Raises GuiException with the edit that does not parse.
    void validate();
    bool params(s_output_general_params& out) const;
    bool isModified() const { return m_modified; }

    txhex_dec_edit* tsIdEdit() const { return m_ts_id; }
    txhex_dec_edit* onidEdit() const { return m_onid; }

private:
    txhex_dec_edit* m_ts_id;
    txhex_dec_edit* m_onid;
    s_output_general_params m_loaded;
    bool m_modified = false;
};

// Which tables go into the stream, how often, and with which version.
class OutputStreamTablesWidget : public QWidget
{
    Q_OBJECT

public:
    class OutputStreamTablesWidget_p;

    explicit OutputStreamTablesWidget(QWidget* parent = nullptr);
    ~OutputStreamTablesWidget() override;

    void setParams(const s_tables_params& params);
    // Raises GuiException with the version edit that does not parse.
    void validate();
    bool params(s_tables_params& out, QString* error = nullptr) const;
    bool isModified() const;
    // Default periods and enable flags; valid versions stay, unreadable ones become 0.
    void resetDefaults();

    tcheckbox* enableBox(int table) const;
    tspinbox* periodBox(int table) const;
    // None for the tables without a version of their own (PMT, TDT, TOT).
    txtable_vn_edit* versionEdit(int table) const;

private:
    OutputStreamTablesWidget_p* d;
};

class OutputStreamTablesWidget::OutputStreamTablesWidget_p : public QObject
{
    Q_OBJECT

public:
    explicit OutputStreamTablesWidget_p(OutputStreamTablesWidget* owner);

    void build();

    OutputStreamTablesWidget* owner;
    tcheckbox* enabled[s_tables_params::count] = {};
    tspinbox* periods[s_tables_params::count] = {};
    txtable_vn_edit* versions[s_tables_params::count] = {};
    s_tables_params loaded;
    bool modified = false;
};

// One output stream of a streamer: name, identifiers, tables and protocol parameters.
class OutputStreamIpPropDialog : public txdialog
{
    Q_OBJECT

public:
    enum { GeneralTab = 0, TablesTab = 1, NetworkTab = 2 };

    // Editing an existing stream.
    explicit OutputStreamIpPropDialog(bool read_only, QWidget* parent = nullptr);
    // A new stream.
    OutputStreamIpPropDialog(const QString& name, int protocol, QWidget* parent = nullptr);

    void setName(const QString& name);
    QString name() const;
    void setGeneralParams(const s_output_general_params& params);
    void setTablesParams(const s_tables_params& params);
    void setProtocolParams(const std::shared_ptr<Streaming::ProtocolParams>& params);
    bool getGeneralParams(s_output_general_params& out) const;
    bool getTablesParams(s_tables_params& out) const;
    std::shared_ptr<Streaming::ProtocolParams> protocolParams() const;
    bool isModified() const { return m_modified; }

    bool isReadOnly() const { return m_read_only; }
    tline_edit* nameEdit() const { return m_name_edit; }
    ttabwidget* tabs() const { return m_tabs; }
    OutputStreamIpGeneralWidget* generalWidget() const { return m_general; }
    OutputStreamTablesWidget* tablesWidget() const { return m_tables; }
    StreamingUi::ProtocolParamsEditWidget* protocolWidget() const { return m_protocol; }
    // None when read-only.
    QPushButton* defaultsButton() const { return m_defaults; }

    QLayout* main_layout() override;
    QList<ex_button> ex_buttons_left() override;

signals:
    void enableDefaults(bool enable);

public slots:
    void accept() override;
    void onTabChange(int index);
    void resetPage();

private:
    void finishSetup();

    bool m_read_only;
    bool m_modified = false;
    QString m_loaded_name;
    tline_edit* m_name_edit = nullptr;
    ttabwidget* m_tabs = nullptr;
    OutputStreamIpGeneralWidget* m_general = nullptr;
    OutputStreamTablesWidget* m_tables = nullptr;
    StreamingUi::ProtocolParamsEditWidget* m_protocol = nullptr;
    QPushButton* m_defaults = nullptr;
};

// The streaming parameters shared by the streams of one streamer output.
class StreamerOutputPropDialog : public txdialog
{
    Q_OBJECT

public:
    StreamerOutputPropDialog(int hardware_type, bool read_only, QWidget* parent = nullptr);

    void setStreamingParams(const Streaming::StreamingParams& params);
    const Streaming::StreamingParams& streamingParams() const { return m_params; }
    bool isModified() const { return m_modified; }

    StreamingUi::StreamingParamsWidget* paramsWidget() const { return m_widget; }

    QLayout* main_layout() override;

public slots:
    void accept() override;

private:
    int m_hardware;
    bool m_read_only;
    bool m_modified = false;
    Streaming::StreamingParams m_params;
    StreamingUi::StreamingParamsWidget* m_widget = nullptr;
};
