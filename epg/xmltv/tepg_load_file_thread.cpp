/*
 * Loads one XMLTV file on a worker thread, under a process-wide lock that lets these loads run
 * only one after another. run() fills a local table and moves it to the member as its last step,
 * so the caller starts the thread, waits for it and then takes the table.
 */
#include "epg/xmltv/tepg_load_file_thread.h"

#include "epg/model/tepg_reports.h"
#include "epg/model/tepg_src_table.h"
#include "epg/xmltv/txmltv_reader.h"

#include <QMutexLocker>

Globals* Globals::instance()
{
    // Created on first use, destroyed at process exit.
    static Globals* const globals = [] {
        static std::unique_ptr<Globals> owner(new Globals);
        return owner.get();
    }();
    return globals;
}

namespace Epg {

tepg_load_file_thread::tepg_load_file_thread(const QString& file_name, tepg_load_options* options,
                                             QString* report, QString* error)
    : m_file_name(file_name), m_options(options), m_report(report), m_error(error)
{
    m_report->clear();
    m_error->clear();
}

tepg_load_file_thread::~tepg_load_file_thread()
{
    // run() uses the members, so they must not go before it ends.
    wait();
}

std::unique_ptr<tepg_src_table> tepg_load_file_thread::takeTable()
{
    return std::move(m_table);
}

void tepg_load_file_thread::run()
{
    auto table = std::make_unique<tepg_src_table>();
    {
        tepg_from_file_report report(report_warnings);
        QMutexLocker locker(&Globals::instance()->mutex);
        // A failed load leaves here, with m_table empty and the report text not filled.
        if (!txmltv_reader::load_file(m_file_name, *m_options, report, *table, m_error))
            return;
        report.text(m_report, true, true, report_warnings);
    }
    if (m_after_load)
        m_after_load(*table);
    m_table = std::move(table);
}

}  // namespace Epg
