#pragma once

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QIcon>
#include <QVector>

#include <cstdint>

#include "dvb/desc/txdvb_desc.h"

// The logical channel descriptor (tag 0x83, user-defined): 4-byte entries of programme number,
// visible flag and logical channel number.
class txdesc83 : public txdvb_native_desc
{
    Q_DECLARE_TR_FUNCTIONS(txdesc83)

public:
    txdesc83();
    bool check(const uint8_t* data, int length, QString* error) const override;
};

struct LcnEntry
{
    uint16_t programme_number = 0;
    uint16_t logical_number = 0;
    bool visible = true;
};

// Entries of a 0x83 payload in order; false (and none) for a payload that is no whole entries.
bool txdesc83_parse(const uint8_t* payload, int length, QVector<LcnEntry>* entries);
// The payload of the entries: reserved bits as ones, numbers cut to 10 bits.
QByteArray txdesc83_payload(const QVector<LcnEntry>& entries);
QString txdesc83_description();

// Names and icons of the programmes the logical numbers are given to (the programme list of the
// editor); the table shows plain numbers without it.
class txdvb_pn_names
{
public:
    virtual ~txdvb_pn_names() = default;
    virtual QString pn_text(uint16_t programme_number) const = 0;
    virtual QIcon pn_icon(uint16_t programme_number) const = 0;
};

// The entries while they are edited: programme, logical number, visible.
class LcnTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int max_entries = 63;

    LcnTableModel(bool read_only, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Throws Exception with the limit's text when 63 rows exist.
    void addEntry(uint16_t programme_number, uint16_t logical_number, bool visible,
                  bool allow_duplicate);
    void removeEntry(int row);
    void clear();
    void setUsePnReference(bool use);
    void setPnModel(const txdvb_pn_names* names);

    const QVector<LcnEntry>& entries() const { return m_entries; }
    bool is_read_only() const { return m_read_only; }

private:
    void column0_changed();

    QVector<LcnEntry> m_entries;
    const txdvb_pn_names* m_names = nullptr;
    bool m_read_only;
    bool m_use_names = false;
};
