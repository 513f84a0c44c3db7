#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>

class QTreeWidgetItem;

// Item types of the trees above dvb/ that the logical channel editor walks.
namespace txdvb_item_types {
constexpr int source_input_root = 1101;
constexpr int source_programmes_root = 1102;
constexpr int mux_root = 1200;
constexpr int mux_programmes_root = 1202;
constexpr int streamer_output = 1601;
constexpr int output_stream = 1602;
constexpr int output_programmes_root = 1605;
}  // namespace txdvb_item_types

// What dvb/ may ask of the rows of the source, output and multiplexer trees, which it cannot
// link: the rows implement it beside their own base, and dvb/ reaches it by a cast.
class txdvb_programme_node
{
public:
    virtual ~txdvb_programme_node() = default;

    // An input root or an output stream: the row holding its programmes, or none.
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
