#pragma once

#include "core/dvb_time.h"
#include "epg/model/tepg_event.h"
#include "epg/xmltv/txmltv_texts.h"

#include <QCoreApplication>
#include <QByteArray>
#include <QByteArrayView>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

class QIODevice;
class txml_reader;
class tepg_from_file_report;
class tepg_src_table;
struct tepg_src_channel;

namespace Epg {
struct tepg_load_options;
}

// Reads an XMLTV file into the EPG source table in one streaming pass: document order is kept,
// and a wrong root or a bad channel is reported only once the whole document parsed, so a
// syntax error anywhere wins. No external DTD or entity is fetched.
class txmltv_reader
{
    Q_DECLARE_TR_FUNCTIONS(txmltv_reader)

public:
    // Kinds of text elements, as the language rule and the report name them.
    enum text_kind { kind_title = 0, kind_sub_title = 1, kind_annotation = 3, kind_display_name = 4 };
    // Characters of one element's text that are read; the rest is left out with a warning. Far
    // above what any EIT text can carry.
    static constexpr qsizetype max_element_text = 64 * 1024;

    static bool load_file(const QString& file_name, Epg::tepg_load_options& options,
                          tepg_from_file_report& report, tepg_src_table& table, QString* error);
    static bool load(QIODevice* device, Epg::tepg_load_options& options,
                     tepg_from_file_report& report, tepg_src_table& table, QString* error);

    // Each starts on the element's start tag and leaves the reader on its end tag (or on an
    // error of the document).
    static bool read_channel(txml_reader& xml, tepg_src_channel& channel,
                             const Epg::tepg_load_options& options, tepg_from_file_report& report,
                             QString* error);
    // Texts go to the arena, when given.
    static tepg_event* read_programme(txml_reader& xml, const Epg::tepg_load_options& options,
                                      tepg_from_file_report& report, QString* error,
                                      txmltv_text_arena* arena = nullptr);

    static bool read_time(QStringView text, dvb_time* out, QString* error);
    static bool read_zone(QStringView text, int64_t* offset_ms);
    static bool read_lang(QStringView lang, int kind, const Epg::tepg_load_options& options,
                          uint32_t* code);
};
