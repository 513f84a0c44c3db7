#pragma once

#include <QColor>
#include <QItemDelegate>
#include <QString>

#include <cstdint>

#include "gui_base/row_colors.h"

class QAbstractItemView;
class txdvb_desc;
struct svc_pid_usage;

// The item delegate that draws the HTML captions of the DVB trees, and the row background
// colours shared with other lists. A caption is drawn from the top-left corner of its cell,
// neither wrapped nor cut: lines break only where the caption says so.
class tcolor_delg : public QItemDelegate
{
    Q_OBJECT

public:
    explicit tcolor_delg(QWidget* parent = nullptr);
    ~tcolor_delg() override;

    // Puts a new delegate on the view, parented to it, and deletes the one it replaces.
    static void install(QAbstractItemView* view);
    // Opaque, from 0xRRGGBB.
    static QColor color_from_rgb(int rgb);

    // Base of invalid or unfinished input and of rows that need attention.
    static QColor bg_light_red() { return RowColors::lightRed(); }
    static QColor bg_light_green() { return RowColors::lightGreen(); }
    static QColor bg_light_grey() { return RowColors::lightGrey(); }
    static QColor bg_pale_green() { return RowColors::paleGreen(); }

    // Caption builders: HTML fragments for the rows of every DVB tree, numbers in the user's
    // display formats. Outside text (decoded or imported names) is escaped only where a builder
    // says so; program texts and numbers go in as they are.

    // "<font color="#rrggbb">" of the low 24 bits.
    static QString font_color_tag(int color);
    static QString pid_label();
    static QString pid_value_html(uint16_t pid);
    static QString programme_number_html(uint16_t programme_number);
    // Escapes the name.
    static QString service_name_html(const QString& name);
    static QString service_type_html(uint8_t service_type);
    static QString stream_type_html(uint8_t stream_type);
    static QString desc_tag_html(uint8_t tag);
    // The text goes in as it stands: callers escape decoded names.
    static QString detail_caption(const QString& text);
    static QString ecm_label();
    static QString emm_label();
    static QString from_sign();
    static QString for_bitrate_only_text();
    // Empty when either rate is negative.
    static QString bitrate_pair_text(int32_t average, int32_t maximum);
    static QString programme_ref_html(const QString& name, uint16_t programme_number);
    static QString programme_numbers_html(uint16_t output_number, uint16_t input_number);
    static QString pid_pair_html(uint16_t output_pid, uint16_t input_pid);
    static QString input_pid_pair_html(uint16_t output_pid, uint16_t input_pid, int input_index);
    static QString ca_system_caption(uint16_t ca_system_id);

    // Inputs, programmes and streams.
    static QString input_root_title();
    static QString src_input_caption(int input_index);
    static QString output_stream_caption();
    static QString src_programmes_root_caption(int count);
    static QString muxer_programmes_root_caption(int selected, int total);
    // A negative service_type: no information.
    static QString programme_caption(uint16_t output_number, uint16_t input_number,
                                     int service_type);
    static QString pid_count_html(int count);
    static QString pmt_caption(uint16_t output_pid, uint16_t input_pid);
    static QString pmt_not_found_caption();
    static QString pcr_absent_caption();
    static QString pcr_caption(uint16_t output_pid, uint16_t input_pid, int input_index);
    static QString stream_caption(uint16_t output_pid, uint16_t input_pid, uint8_t stream_type,
                                  int input_index);
    static QString src_streams_parent_caption(int count);
    static QString streams_parent_caption(int count);
    static QString unknown_source_caption();
    // An empty name shows the programme-number text instead.
    static QString source_caption(const QString& name, int input_index, uint16_t programme_number);

    // PIDs and tables.
    static QString src_pids_root_caption(int count);
    static QString reserved_pids_caption(int count);
    static QString si_psi_pids_caption(int count);
    static QString unreferenced_pids_caption(int count);
    static QString unmapped_pids_title();
    static QString muxer_expairs_root_caption(int selected, int total);
    static QString expair_caption(uint16_t output_pid, uint16_t input_pid, int input_index,
                                  bool pcr_correction, bool show_note);
    static QString void_pid_caption(bool present);
    static QString std_pid_caption(uint16_t pid);
    static QString table_pid_caption(uint16_t pid, int count);
    static QString pid_use_caption(uint16_t pid, const svc_pid_usage& use, bool with_pid);
    static QString tablepid_detail_caption(const svc_pid_usage& use);
    static QString tables_root_caption();
    static QString pid10_tables_caption();
    static QString pid14_tables_caption();
    static QString cat_root_caption(int count);
    static QString tot_root_caption(int count);
    static QString nit_root_caption(bool actual, int count);
    static QString nit_desc_root_caption(int count);
    static QString transponders_root_caption(int count);
    static QString transponder_desc_root_caption(int count);
    static QString transponder_caption(uint16_t transport_stream_id);
    static QString network_id_caption(uint16_t network_id);
    static QString original_network_id_caption(uint16_t original_network_id);
    // The name goes in as it stands: callers escape decoded names.
    static QString network_name_caption(const QString& name);

    // Rows for bitrate measurement only, and streamer outputs.
    static QString pmt_bitrate_caption();
    static QString bitrate_only_caption(const QString& name);
    // The protocol's display text, not escaped.
    static QString output_name_html(const QString& name);
    static QString fec_label();

    // Descriptors.
    static QString descriptor_title(uint8_t tag, int context, bool with_name, bool bold,
                                    bool coloured);
    static QString descriptor_caption(const txdvb_desc* desc, bool with_name, bool bold,
                                      bool coloured);
    // The CA PID row of a CA_descriptor; empty when the payload is no CA_descriptor.
    static QString ca_detail_caption(const txdvb_desc* desc);
    // What the colours and boldness of the titles mean in a context; empty for context 0.
    static QString context_legend(int context);

protected:
    void drawDisplay(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                     const QString& text) const override;
};
