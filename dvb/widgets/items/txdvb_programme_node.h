#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>

class QTreeWidgetItem;

// What dvb/ may ask of the rows of the source, output and multiplexer trees, which it cannot
// link: the rows implement it beside their own base, and dvb/ reaches it by a cast.
class txdvb_programme_node
{
public:
    virtual ~txdvb_programme_node() = default;

    // A source input, the multiplexer's root or an output stream: the row holding its
    // programmes, or none.
    virtual QTreeWidgetItem* programmes_root() const { return nullptr; }
    virtual QString caption_key() const { return {}; }
    virtual QIcon caption_icon() const { return {}; }

    // A programme row.
    virtual uint16_t node_programme_number() const { return 0; }
    // Service type -1 and the name "Pn <number>" when the programme has no service descriptor.
    virtual void node_service_info(int* service_type, QString* service_name,
                                   QString* provider_name) const;
    virtual bool node_scrambled() const { return false; }
};
