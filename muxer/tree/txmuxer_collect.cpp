// The services list into the tree, and the checked list out of it for an upload.

#include <QMap>
#include <QTreeWidgetItem>

#include <algorithm>

#include "core/device_error_text.h"
#include "core/dvb_pid.h"
#include "core/service/svc_model.h"
#include "core/xdvb_io_params.h"
#include "muxer/tree/txmuxer_checks.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "output/muxcheck/tcheck_translate_pids.h"

// All four branches are loaded from the same list before any row is refreshed. Empty programme and
// pair groups are not expanded.
void txmuxer_tree_impl::set_services(const svc_list* list)
{
    m_root->load(list);
    m_programmes->load(list);
    m_tables->load(list);
    m_expairs->load(list);
    // The programme rows wrote their texts as they were loaded.
    for (int i = 0; i < m_root->childCount(); ++i)
        if (auto* row = dynamic_cast<txdvb_item*>(m_root->child(i)))
            ttreewidget_item_refresh(row, row != m_programmes, true);
    ttreewidget_item_refresh(m_root, false, true);
    if (m_programmes->childCount() > 0)
        m_programmes->setExpanded(true);
    if (m_expairs->childCount() > 0)
        m_expairs->setExpanded(true);
    m_root->setExpanded(true);
}

namespace {

// Filled while the programmes are walked and read only after the CAT, since the systems a
// programme uses can be compared only when those of the CAT are known.
struct scrambled_programme
{
    txmuxer_item_program* programme;
    QSet<uint16_t> ca_systems;
};

// One collection run: the two translation checks and where a refusal points.
class collector
{
public:
    // The three pointers are used without a test, so none may be null; collect_services puts
    // locals in place of the ones its caller leaves out.
    collector(const txmuxer_tree_impl& tree, ttreewidget::item_range* range, QString* error,
              QStringList* warnings)
        : m_tree(tree), m_range(range), m_error(error), m_warnings(warnings)
    {
    }

    svc_list* run();

private:
    // Returns false so that a check can end with "return fail(...)". With no rows given, the range
    // stays as it was.
    bool fail(const QString& text, QTreeWidgetItem* first = nullptr,
              QTreeWidgetItem* last = nullptr)
    {
        *m_error = text;
        if (first || last) {
            m_range->first = first;
            m_range->last = last;
        }
        return false;
    }
    // For refusals by the translation checks, which have already written the error text; only the
    // rows are left to store.
    bool fail_items(const titem_pair& items)
    {
        m_range->first = items.first;
        m_range->last = items.second;
        return false;
    }
    bool descriptors(const QTreeWidgetItem* parent, QSet<uint16_t>& ca_systems)
    {
        return check_item_descriptors(parent, m_out, m_in, ca_systems, m_tree.input_count(),
                                      m_range, m_error, m_warnings);
    }
    // An input stream onto an output component of the same row.
    bool stream(int32_t input, uint16_t ipid, uint16_t pid, QTreeWidgetItem* row, uint8_t pcr)
    {
        // The row serves as the item on both sides, so a conflict on either the input or the
        // output points back to it. The input is tested first, and a refused one never reaches
        // m_out.
        const tcheck_pidkey key(input, ipid, row);
        titem_pair items;
        if (!m_in.check_input_free(key, &items, m_error))
            return fail_items(items);
        if (!m_out.add_stream(key, tone_pid_out(pid, row, pcr), m_tree.input_count(), &items,
                              m_error))
            return fail_items(items);
        return true;
    }
    bool programme(txmuxer_item_program* p);
    bool nit(const txdvb_item_root_nit* nit);
    bool limits();

    const txmuxer_tree_impl& m_tree;
    ttreewidget::item_range* m_range;
    QString* m_error;
    QStringList* m_warnings;
    // m_out takes every output the run finds. m_in serves only to ask whether an input stream is
    // still free.
    tcheck_translate_pids m_out;
    tcheck_translate_pids m_in;
    // Output number to the row that first used it, so that a duplicate can show both rows.
    QMap<uint16_t, QTreeWidgetItem*> m_numbers;
    QList<scrambled_programme> m_scrambled;
};

bool collector::programme(txmuxer_item_program* p)
{
    const s_program_params& params = p->params();
    const QString name = p->service_name();
    QTreeWidgetItem* number = p->pn_item();
    // The check has written the text itself; passing it back through fail() only adds the row.
    if (!tcheck_prg_number::check_range(s_pid_key(params.pn, number), m_error))
        return fail(*m_error, number);
    // If two programmes both have number 5, the second one is refused, and the range runs from the
    // first number row to the second.
    if (const auto earlier = m_numbers.constFind(params.pn); earlier != m_numbers.constEnd())
        return fail(tcheck_prg_number::check_duplicates(*earlier, number, params.pn), *earlier,
                    number);
    m_numbers.insert(params.pn, number);
    titem_pair items;
    // The PMT is made here and has no input stream behind it, so only its output PID is
    // registered.
    if (!m_out.add_output(tone_pid_out(params.pmt_p, p->pmt_item(), 0), &items, m_error))
        return fail_items(items);
    // An input PCR PID above dvb_highest_pid means there is none, which gives a warning and does
    // not stop the upload. The final 1 marks the stream as PCR for the count in limits();
    // elementary streams pass 0.
    if (params.ipcr_p <= dvb_highest_pid) {
        if (!stream(params.in, params.ipcr_p, params.pcr_p, p->pcr_item(), 1))
            return false;
    } else {
        m_warnings->append(txmuxer_tree_impl::tr("Программа %1 не содержит PCR").arg(name));
    }
    // One set for the SDT, PMT and stream descriptors, so a CA descriptor on a single stream is
    // enough for the programme to count as scrambled.
    QSet<uint16_t> ca_systems;
    if (!descriptors(p->sdt_item(), ca_systems) || !descriptors(p->pmt_item(), ca_systems))
        return false;
    const QTreeWidgetItem* streams = p->stream_parent();
    if (streams->childCount() == 0)
        m_warnings->append(
            txmuxer_tree_impl::tr("Программа %1 не содержит элементарных потоков").arg(name));
    for (int i = 0; i < streams->childCount(); ++i) {
        auto* s = dynamic_cast<txmuxer_item_stream*>(streams->child(i));
        if (!s || s->type() != txmuxer_type_stream)
            continue;
        const s_stream_params key = s->pid_key();
        if (!stream(key.in, key.ipid, key.pid, s, 0) || !descriptors(s, ca_systems))
            return false;
    }
    if (!ca_systems.isEmpty())
        m_scrambled.append({p, ca_systems});
    // The flag and the descriptors should agree: both present or both absent is silent, and each
    // of the two mismatches has its own warning.
    if (params.sdt.free_ca_mode && ca_systems.isEmpty())
        m_warnings->append(txmuxer_tree_impl::tr("Флаг наличия кодированных потоков программы %1 "
                                                 "установлен, но программа не содержит CA-дескрипторов")
                               .arg(name));
    else if (!params.sdt.free_ca_mode && !ca_systems.isEmpty())
        m_warnings->append(txmuxer_tree_impl::tr("Программа %1 содержит CA-дескрипторы, но флаг "
                                                 "наличия кодированных потоков не установлен")
                               .arg(name));
    return true;
}

bool collector::nit(const txdvb_item_root_nit* nit)
{
    // The systems found here are dropped. The walk is made for the descriptor messages and for
    // registering CA PIDs.
    QSet<uint16_t> ca_systems;
    if (!descriptors(nit->desc_root(), ca_systems))
        return false;
    const QTreeWidgetItem* list = nit->transponders_root();
    for (int i = 0; i < list->childCount(); ++i) {
        auto* ts = dynamic_cast<txdvb_item_nit_transponder*>(list->child(i));
        if (ts && ts->type() == txdvb_type_nit_transponder && !descriptors(ts->desc_root(), ca_systems))
            return false;
    }
    return true;
}

// Counts what m_out holds, so it has to run after the programmes, the CAT and both NITs are
// registered; earlier it would miss their PIDs.
bool collector::limits()
{
    QMap<int32_t, int> per_input;
    int pcr_count = 0;
    m_out.pid_statistics(per_input, pcr_count);
    if (pcr_count > m_tree.pcr_pid_limit())
        return fail(txmuxer_tree_impl::tr("Превышен лимит PCR-PID-ов (%1/%2)")
                        .arg(pcr_count)
                        .arg(m_tree.pcr_pid_limit()));
    for (int input = 0; input < m_tree.input_count(); ++input) {
        // An input without any PID is missing from the map, and value() then gives 0.
        const int count = per_input.value(input);
        if (count > m_tree.input_pid_limit())
            return fail(txmuxer_tree_impl::tr("Превышен лимит PID-ов для входа %1 (%2/%3)")
                            .arg(input + 1)
                            .arg(count)
                            .arg(m_tree.input_pid_limit()));
    }
    return true;
}

// Returns a list the caller must free, or null with the error text set. The order matters: pairs
// first, then programmes, CAT and NITs, then the limits over all of them, and the list is built
// only when everything has passed. Warnings never stop the run.
svc_list* collector::run()
{
    // Results of an earlier run are wiped first, so a range or text found afterwards belongs to
    // this one.
    m_warnings->clear();
    m_error->clear();
    m_range->clear();
    if (!check_expair_translation(m_tree.expairs_root(), m_out, m_tree.input_count(), m_range,
                                  m_error))
        return nullptr;
    // Copied after the pairs are registered and before any programme is. Inputs are thus tested
    // against the pairs, while later outputs go to m_out alone, so the test does not see the
    // streams of other programmes.
    m_in = m_out;
    const QTreeWidgetItem* programmes = m_tree.programmes_root();
    if (programmes->childCount() > m_tree.programme_limit()) {
        fail(txmuxer_tree_impl::tr("Превышен лимит количества программ (max=%1)")
                 .arg(m_tree.programme_limit()));
        return nullptr;
    }
    if (programmes->childCount() == 0)
        m_warnings->append(txmuxer_tree_impl::tr("Выходной поток не содержит ни одной программы"));
    for (int i = 0; i < programmes->childCount(); ++i) {
        auto* p = dynamic_cast<txmuxer_item_program*>(programmes->child(i));
        if (p && p->type() == txdvb_type_program && !programme(p))
            return nullptr;
    }
    txmuxer_item_root_tables* tables = m_tree.tables_root();
    QSet<uint16_t> cat_systems;
    if (!descriptors(tables->cat(), cat_systems))
        return nullptr;
    for (const scrambled_programme& s : m_scrambled) {
        // A QSet has no fixed order; sorting the ids gives the warnings the same order on every
        // run.
        QList<uint16_t> ids(s.ca_systems.begin(), s.ca_systems.end());
        std::sort(ids.begin(), ids.end());
        for (uint16_t id : ids)
            if (!cat_systems.contains(id))
                m_warnings->append(
                    txmuxer_tree_impl::tr("Программа %1 использует систему кодирования %2, но "
                                          "соответствующий(е) дескриптор(ы) в CAT не найдены")
                        .arg(s.programme->service_name(), xdvb_format_ca_id(id)));
    }
    if (!nit(tables->nit_actual()) || !nit(tables->nit_other()) || !limits())
        return nullptr;
    svc_list* list = m_tree.services_list(true);
    if (!list) {
        fail(internalErrorText(30952));
        return nullptr;
    }
    // The list belongs to this function until it is returned, so a refusal by the table checks has
    // to free it.
    if (!check_tables(list, m_tree.input_count(), m_error)) {
        svc_list_free(list);
        return nullptr;
    }
    return list;
}

}  // namespace

svc_list* txmuxer_tree_impl::collect_services(ttreewidget::item_range* range, QString* error,
                                              QStringList* warnings) const
{
    // Stand in for outputs the caller does not want. They live until run() has returned, which is
    // as long as the collector uses them.
    ttreewidget::item_range r;
    QString e;
    QStringList w;
    collector c(*this, range ? range : &r, error ? error : &e, warnings ? warnings : &w);
    return c.run();
}
