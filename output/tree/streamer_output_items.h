#pragma once

#include <QMap>
#include <QPair>

#include <memory>

#include "output/model/output_records.h"
#include "output/streaming_protocol.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/output_table_items.h"

class ExpairsRootItem;
class OutputTablesRootItem;
class OutputStreamItem;
class SrcItem;

using ProtocolParamsPtr = std::shared_ptr<Streaming::ProtocolParams>;

// The output of a device: its streaming settings and its output streams.
class DeviceOutputItem : public PersistentContainerItem
{
public:
    using PersistentContainerItem::PersistentContainerItem;
};

class StreamerOutputItem : public DeviceOutputItem
{
    Q_DECLARE_TR_FUNCTIONS(MuxerTreeItem)

public:
    explicit StreamerOutputItem(int hardwareType);

    QString title() const override { return tr("Выход"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    int hardwareType() const { return m_hardwareType; }
    const Streaming::StreamingParams& streamingParams() const { return m_params; }
    int protocol() const { return m_params.protocol(); }
    // New values only: then every stream moves to the new protocol.
    void setStreamingParams(const Streaming::StreamingParams& params, bool refresh);
    // Streams on another protocol get new parameters keeping their address; a protocol without
    // a creator, or a stream without parameters, leaves the stream as it is.
    void applyProtocol(int protocolId, bool refresh);
    // An empty name gives "Выходной поток N".
    OutputStreamItem* addOutputStream(const QString& name);
    int programmeCount() const;
    void collectProgrammes(QMap<QPair<int, uint16_t>, QString>& map) const;
    QList<OutputStreamItem*> outputStreams() const;

private:
    int m_hardwareType;
    Streaming::StreamingParams m_params;
};

// One IP output stream with its programmes, tables and unmapped PIDs.
class OutputStreamItem : public RemovableContainerItem
{
    Q_DECLARE_TR_FUNCTIONS(MuxerTreeItem)

public:
    explicit OutputStreamItem(int hardwareType);

    int renameKind() const override { return 1; }
    QString title() const override { return m_name; }
    void setTitle(const QString& text) override { m_name = text; }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    void ensureChildren();
    ProgrammesRootItem* programmesRoot() const { return m_programmes; }
    OutputTablesRootItem* tablesRoot() const { return m_tables; }
    ExpairsRootItem* expairsRoot() const { return m_expairs; }

    int hardwareType() const { return m_hardwareType; }
    const s_output_general_params& generalParams() const { return m_general; }
    void setGeneralParams(const s_output_general_params& params) { m_general = params; }
    const s_tables_params& tablesParams() const { return m_tablesParams; }
    void setTablesParams(const s_tables_params& params) { m_tablesParams = params; }
    // The stream's own object: changes through it reach the stream.
    ProtocolParamsPtr protocolParams() const { return m_protocol; }
    // Null gives the hardware type's default protocol, or stays null without its creator.
    void setProtocolParams(ProtocolParamsPtr params, bool refresh);
    // PAT, SDT, CAT and both NITs, and every programme's PMT; PMT, TDT and TOT entries stay.
    void incrementTableVersions();

    static QString defaultName() { return tr("Выходной поток"); }

private:
    QString m_name;
    int m_hardwareType;
    s_output_general_params m_general;
    s_tables_params m_tablesParams;
    ProtocolParamsPtr m_protocol;
    ProgrammesRootItem* m_programmes = nullptr;
    OutputTablesRootItem* m_tables = nullptr;
    ExpairsRootItem* m_expairs = nullptr;
};

// Where a programme comes from.
class SrcItem : public PersistentLeafItem
{
public:
    SrcItem() : PersistentLeafItem(SrcType) {}
    void refreshCaption() override;
};

class OutputProgrammeItem : public DvbProgrammeItem
{
public:
    OutputProgrammeItem();
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;
    void ensureChildren() override;
    void resetContent() override;
    void setParamsEx(const s_program_params_ex& ex, bool refresh);
    SrcItem* srcItem() const { return m_src; }

private:
    SrcItem* m_src = nullptr;
};

class ProgrammesRootItem : public PersistentContainerItem
{
    Q_DECLARE_TR_FUNCTIONS(MuxerTreeItem)

public:
    ProgrammesRootItem() : PersistentContainerItem(ProgrammesRootType) {}
    QString title() const override { return tr("Программы"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    OutputProgrammeItem* addProgramme();
    // By display name, stably; true when the order changed.
    bool sortProgrammes();
    void incrementPmtVersions();
};

class ExpairItem : public RemovableLeafItem
{
    Q_DECLARE_TR_FUNCTIONS(MuxerTreeItem)

public:
    explicit ExpairItem(bool pcrOption);
    QString title() const override { return tr("Дополнительный (unmapped) PID"); }
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    void setParams(const s_ex_pidpair& pair, bool refresh);
    // The running flag from the check box, the PCR option from the item.
    s_ex_pidpair params() const;

private:
    bool m_pcrOption;
    s_ex_pidpair m_pair;
};

class ExpairsRootItem : public PersistentContainerItem
{
    Q_DECLARE_TR_FUNCTIONS(MuxerTreeItem)

public:
    ExpairsRootItem() : PersistentContainerItem(ExpairsRootType) {}
    QString title() const override;
    void refreshCaption() override;
    tree_node* saveNode(bool bumpVersions) const override;
    int loadNode(const tree_node* node) override;

    ExpairItem* newExpair();
    ExpairItem* addExpair(const s_ex_pidpair& pair, bool refresh);
};

// Rows that exist for the bitrate of a table only.
class TableBaudrateItem : public PersistentLeafItem
{
public:
    using PersistentLeafItem::PersistentLeafItem;
    void refreshCaption() override;
};

class PatBaudrateItem : public TableBaudrateItem
{
public:
    PatBaudrateItem() : TableBaudrateItem(PatBaudrateType) {}
    QString title() const override { return QStringLiteral("PAT"); }
};

class PmtBaudrateItem : public TableBaudrateItem
{
public:
    PmtBaudrateItem() : TableBaudrateItem(PmtBaudrateType) {}
    QString title() const override { return QStringLiteral("PMT"); }
};

class SdtBaudrateItem : public TableBaudrateItem
{
public:
    SdtBaudrateItem() : TableBaudrateItem(SdtBaudrateType) {}
    QString title() const override { return QStringLiteral("SDT"); }
};

class OutputTablesRootItem : public TablesRootItem
{
public:
    void ensureChildren() override;

private:
    PatBaudrateItem* m_pat = nullptr;
    PmtBaudrateItem* m_pmt = nullptr;
    SdtBaudrateItem* m_sdt = nullptr;
};
