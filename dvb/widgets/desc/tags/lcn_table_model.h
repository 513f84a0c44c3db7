#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QVector>

#include <cstdint>

#include "dvb/desc/tags/txdesc83.h"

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
