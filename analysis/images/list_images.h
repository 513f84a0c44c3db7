#pragma once

#include <QByteArray>
#include <QList>

#include <cstdint>

class QTreeWidgetItem;
class txdvb_image_entry_factory;
class txdvb_item;
class txdvb_item_xdesc;

// MIME types of the lists dragged between the DVB trees; the drop sides accept them by name.
namespace xdvb_mime {
inline constexpr char desc_list[] = "application/xdvbdesc_list_v1";
inline constexpr char streams_list[] = "application/xdvbstreams_list_v1";
inline constexpr char services_list[] = "application/xdvbservices_list_v1";
inline constexpr char pids_list[] = "application/xdvbpids_list_v1";
inline constexpr char nit_transponders_list[] = "application/xdvb_nit_transponders_list_v1";
inline constexpr char nit_table[] = "application/xdvb_nit_table_v1";
inline constexpr char cat_table[] = "application/xdvb_cat_table_v1";
}  // namespace xdvb_mime

// The list images: a header of magic and record count (32 bits each), then the records; every
// number big-endian.
namespace xdvb_image {
constexpr uint32_t desc_magic = 0x74890001;
constexpr uint32_t stream_magic = 0x74890002;
constexpr uint32_t programme_magic = 0x74890003;
constexpr uint32_t pids_magic = 0x74890004;
constexpr int header_size = 8;
// Without their names and nested images.
constexpr int stream_record_size = 9;
constexpr int programme_record_size = 21;
constexpr int pair_record_size = 8;
}  // namespace xdvb_image

// The descriptors of the descriptor rows (txdvb_type_xdesc) of the list that hold one, in list
// order; other rows are skipped.
QByteArray write_descriptor_image(const QList<QTreeWidgetItem*>& items);
// The dragged descriptors, then the related CAT descriptors.
QByteArray write_descriptor_drag(const QList<QTreeWidgetItem*>& items,
                                 const QList<QTreeWidgetItem*>& cat_items);
// Source stream rows (txdvb_type_src_stream): a record each with the descriptors of its rows
// below, the null PID as output PID; with trailing, the CAT items' descriptor image after the
// last stream.
QByteArray write_stream_image(const QList<QTreeWidgetItem*>& items,
                              const QList<QTreeWidgetItem*>& cat_items, bool trailing);
// Source programme rows (txdvb_type_src_program): record, name, PMT, SDT and stream images
// each, output number 0 and the null PID as output PIDs; then the CAT items' descriptor image.
// A programme without a service descriptor gets one of type 0 with its name in the image only,
// so the drop side shows the same name.
QByteArray write_programme_image(const QList<QTreeWidgetItem*>& items,
                                 const QList<QTreeWidgetItem*>& cat_items);
// Source PID rows (txdvb_type_src_pid): input, PID and the null PID as output PID each.
QByteArray write_pids_image(const QList<QTreeWidgetItem*>& items);

// The readers take an image from any application. Each empties its lists first; on a format
// fault it deletes what it read, leaves the lists empty, *consumed 0, and answers false. New
// rows get the context {input_count, 0, output side}; their captions are refreshed. Bytes left
// after an image and its CAT image are not read.
//
// A descriptor image into rows of the given descriptor context, then, when bytes remain, a
// CAT descriptor image. *has_ca: the first image holds a CA_descriptor.
bool read_descriptor_image(const uint8_t* data, int size, int* consumed, int input_count,
                           int desc_context, bool* has_ca, QList<txdvb_item_xdesc*>& items,
                           QList<txdvb_item_xdesc*>& cat_items);
// The entries are made by the factory of the tree that reads the image; null takes the
// default entries (image_entries.h).
// A stream image into stream entries with their descriptors, then, when bytes remain, a CAT
// descriptor image.
bool read_stream_image(const uint8_t* data, int size, int* consumed, int input_count,
                       QList<txdvb_item*>& streams, QList<txdvb_item_xdesc*>& cat_items,
                       const txdvb_image_entry_factory* factory = nullptr);
// A programme image into programme entries with their PMT and SDT descriptors and streams,
// then, when bytes remain, a CAT descriptor image.
bool read_programme_image(const uint8_t* data, int size, int* consumed, int input_count,
                          QList<txdvb_item*>& programmes, QList<txdvb_item_xdesc*>& cat_items,
                          const txdvb_image_entry_factory* factory = nullptr);
// Exactly the announced number of pairs; fewer is a fault.
bool read_pids_image(const uint8_t* data, int size, int* consumed, int input_count,
                     QList<txdvb_item*>& pairs, const txdvb_image_entry_factory* factory = nullptr);
