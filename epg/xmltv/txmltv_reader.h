#pragma once

#include "core/dvb_time.h"
#include "epg/model/tepg_event.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringView>

#include <cstdint>

class QIODevice;
class QXmlStreamReader;
class tepg_from_file_report;
class tepg_src_table;
struct tepg_src_channel;

namespace Epg {
struct tepg_load_options;
}

// Where a programme of an XMLTV file came from: its first title and its time and channel
// attributes as read.
class tepg_xmltv_event_load_info : public Epg::tepg_event_load_info
{
public:
    QString source_text() const override;

    QString name() const;
    QString start() const;
    QString stop() const;
    bool has_name() const { return name_at < texts.size(); }
    void set_times(QStringView start, QStringView stop);
    // Once, after the times.
    void set_name(QStringView name);

    QString channel;  // shared by the programmes of one channel

private:
    // Start, stop and the name in one UTF-8 buffer, split at stop_at and name_at: every
    // programme holds one while the file loads.
    QByteArray texts;
    int stop_at = 0;
    int name_at = 0;
};

// Reads an XMLTV file into the EPG source table in one streaming pass: document order is kept,
// and a wrong root or a bad channel is reported only once the whole document parsed, so a
// syntax error anywhere wins. No external DTD or entity is fetched.
class txmltv_reader
{
    Q_DECLARE_TR_FUNCTIONS(txmltv_reader)

public:
    // Kinds of text elements, as the language rule and the report name them.
    enum text_kind { kind_title = 0, kind_sub_title = 1, kind_annotation = 3, kind_display_name = 4 };

    static bool load_file(const QString& file_name, Epg::tepg_load_options& options,
                          tepg_from_file_report& report, tepg_src_table& table, QString* error);
    static bool load(QIODevice* device, Epg::tepg_load_options& options,
                     tepg_from_file_report& report, tepg_src_table& table, QString* error);

    // Each starts on the element's start tag and leaves the reader on its end tag (or on an
    // error of the document).
    static bool read_channel(QXmlStreamReader& xml, tepg_src_channel& channel,
                             const Epg::tepg_load_options& options, tepg_from_file_report& report,
                             QString* error);
    static tepg_event* read_programme(QXmlStreamReader& xml, const Epg::tepg_load_options& options,
                                      tepg_from_file_report& report, QString* error);

    static bool read_time(QStringView text, dvb_time* out, QString* error);
    static bool read_zone(QStringView text, int64_t* offset_ms);
    static bool read_lang(QStringView lang, int kind, const Epg::tepg_load_options& options,
                          uint32_t* code);
};
