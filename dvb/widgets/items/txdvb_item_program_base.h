#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "dvb/widgets/items/txdvb_item.h"
#include "dvb/widgets/items/txdvb_item_sdt.h"

namespace Epg {
class tepg_scan_service_queries;
}

// Base of the source and multiplexer programme rows (txdvb_type_program). It makes the
// programme's SDT descriptor loop row, names the programme from the service descriptor found
// there and tells whether it is scrambled.
class txdvb_item_program_base : public txdvb_item
{
public:
    explicit txdvb_item_program_base(const txdvb_tree_context* context);
    ~txdvb_item_program_base() override;

    // The SDT loop row. The subclass places it in its own subtree and keeps it there for the
    // row's life; until placed, the programme row frees it.
    txdvb_item_sdt* sdt_item() const { return m_sdt; }

    // The base answers has_ca_desc; the programme rows add their free_CA_mode flag.
    virtual bool is_scrambled() const;
    virtual uint16_t programme_number() const = 0;
    // Adds (input, programme number, service name) to the set.
    virtual void add_epg_scan_query(Epg::tepg_scan_service_queries& queries) const = 0;

    // The service_type of the service descriptor of the SDT loop; -1 without a valid one.
    int service_type() const;
    // Whether any row below the programme holds a CA descriptor, registered or not.
    bool has_ca_desc() const;
    QString service_name() const;
    // From the service descriptor of the SDT loop (a registered one only); without a valid one
    // the type is -1, the name "Pn <number>" and the provider empty. Scrambled is is_scrambled.
    // Each output may be null; the loop is searched only when a name or the type is asked for.
    void service_name_strings(int* service_type, QString* service_name, QString* provider_name,
                              bool* scrambled) const;
    // The same with the names as the descriptor's DVB-coded bytes; "Pn <number>" as ASCII
    // without one.
    void service_name_bytes(int* service_type, QByteArray* service_name,
                            QByteArray* provider_name) const;

    // The name of the programme a row belongs to: a programme row's own, for descriptor and
    // SDT rows and the multiplexer's stream, PCR, PMT, number and source rows that of the
    // nearest programme row above; else "Неизвестная программа".
    static QString programme_name_of(const QTreeWidgetItem* row);

protected:
    // "Pn <number>" in the programme-number display format.
    QString default_name() const;

private:
    const class txdvb_desc* service_descriptor() const;

    txdvb_item_sdt* m_sdt;
};
