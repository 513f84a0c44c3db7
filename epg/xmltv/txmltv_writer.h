#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>

#include <cstdint>

class QSaveFile;
class tepg_event;
class tepg_src_table;
class txml_element;
struct tepg_src_channel;

namespace Epg {
struct tepg_save_options;
}

// Writes an EPG source table as an XMLTV file. The element tree is built whole first, then
// written to a temporary file beside the target that replaces it only when complete, so a
// failed build or write keeps the old file.
class txmltv_writer
{
    Q_DECLARE_TR_FUNCTIONS(txmltv_writer)

public:
    static bool save(const Epg::tepg_save_options& options, const tepg_src_table& table,
                     QString* error);
    // The same through a save file already named (a test gives one that fails to write).
    static bool save_to(QSaveFile& file, const Epg::tepg_save_options& options,
                        const tepg_src_table& table, QString* error);
    static bool build(const tepg_src_table& table, const Epg::tepg_save_options& options,
                      txml_element& root, QString* error);
    static bool write_channel(const tepg_src_channel& channel, txml_element& element);
    static bool write_programme(const tepg_event& programme,
                                const QMap<int, const tepg_src_channel*>& selected,
                                const Epg::tepg_save_options& options, txml_element& element,
                                QString* error);
    static txml_element text_element(const QString& name, const QByteArray& text, uint32_t language);
    static void add_lang(txml_element& element, uint32_t language);
};
