/*
 * Checks that the components of an output multiplex can share one PID map, and words the refusals.
 * A component is an output PID, an optional input key and the tree row it comes from; ranges and
 * texts depend on that row's type. The register indexes input streams to outputs, output PIDs to
 * input streams, and separately the PIDs of components without an input. Both add calls finish
 * their checks before writing, so a refusal leaves the register as it was. Statistics, the
 * duplicate search and the unmapped-pair check read what was stored.
 */
#include "output/muxcheck/tcheck_translate_pids.h"

#include <QTreeWidgetItem>

#include "core/device_error_text.h"
#include "core/dvb_pid.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/widgets/items/txdvb_item.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

namespace {

QString name_of(const QTreeWidgetItem* item)
{
    return txdvb_item_program_base::programme_name_of(item);
}

QString pid_text(uint16_t pid)
{
    return xdvb_format_pid(pid);
}

// Inputs are 0-based inside and 1-based in texts, so 0 is shown as 1. The sum is done in 64 bits
// because adding 1 to the largest int32_t would overflow.
QString input_text(int32_t input)
{
    return QString::number(int64_t(input) + 1);
}

// The CA descriptor a descriptor row shows, or null.
const txdvb_desc* ca_desc_of(const QTreeWidgetItem* item)
{
    if (!item || (item->type() != txdvb_type_xdesc && item->type() != txdvb_type_xdesc_detail))
        return nullptr;
    const txdvb_desc* d = txdvb_item_descriptor(item);
    // A descriptor row can still give null here, when it has no descriptor or one that is not CA,
    // so callers test the result even after is_descriptor_row.
    return d && d->is_ca() ? d : nullptr;
}

bool is_descriptor_row(const QTreeWidgetItem* item)
{
    return item && (item->type() == txdvb_type_xdesc || item->type() == txdvb_type_xdesc_detail);
}

// Contexts in which a CA PID is named by its programme. The CAT and the remaining contexts have no
// programme to name.
bool programme_context(int context)
{
    return context == txdvb_ctx_pmt_program || context == txdvb_ctx_pmt_es ||
           context == txdvb_ctx_sdt;
}

bool is_pair(const QTreeWidgetItem* item)
{
    return item && item->type() == txmuxer_type_expair;
}

// The component texts of the range messages, once per context that shows them.
enum component_kind { ca_programme, ca_cat, ca_other, kind_stream, kind_pair, kind_pcr, kind_pmt, kind_other };

// Indexed by component_kind, so the texts must keep the order of its enumerators: kind_pcr is 5
// and picks the sixth text. A text with %2 also needs its kind in the switch of component_text.
// QT_TRANSLATE_NOOP only marks strings for extraction; the lookup happens at run time.
constexpr const char* out_component_texts[] = {
    QT_TRANSLATE_NOOP("tone_pid_out", "PID ECM %1 программы %2"),
    QT_TRANSLATE_NOOP("tone_pid_out", "PID EMM %1"),
    QT_TRANSLATE_NOOP("tone_pid_out", "PID ECM %1"),
    QT_TRANSLATE_NOOP("tone_pid_out", "PID элементарного потока %1 в программе %2"),
    QT_TRANSLATE_NOOP("tone_pid_out", "unmapped-PID %1"),
    QT_TRANSLATE_NOOP("tone_pid_out", "PID PCR %1 в программе %2"),
    QT_TRANSLATE_NOOP("tone_pid_out", "PID PMT %1 в программе %2"),
    QT_TRANSLATE_NOOP("tone_pid_out", "PID %1"),
};

// Same order as out_component_texts. The context must equal the one tcheck_pidkey::check_range
// passes to component_text, or no translation is found.
constexpr const char* in_component_texts[] = {
    QT_TRANSLATE_NOOP("tcheck_pidkey", "PID ECM %1 программы %2"),
    QT_TRANSLATE_NOOP("tcheck_pidkey", "PID EMM %1"),
    QT_TRANSLATE_NOOP("tcheck_pidkey", "PID ECM %1"),
    QT_TRANSLATE_NOOP("tcheck_pidkey", "PID элементарного потока %1 в программе %2"),
    QT_TRANSLATE_NOOP("tcheck_pidkey", "unmapped-PID %1"),
    QT_TRANSLATE_NOOP("tcheck_pidkey", "PID PCR %1 в программе %2"),
    QT_TRANSLATE_NOOP("tcheck_pidkey", "PID PMT %1 в программе %2"),
    QT_TRANSLATE_NOOP("tcheck_pidkey", "PID %1"),
};

// CA descriptors are classified by context before the row type counts. A descriptor row without a
// CA descriptor falls through to the switch and ends as kind_other.
component_kind kind_of(const QTreeWidgetItem* item)
{
    if (const txdvb_desc* d = ca_desc_of(item)) {
        if (programme_context(d->context()))
            return ca_programme;
        return d->context() == txdvb_ctx_cat ? ca_cat : ca_other;
    }
    switch (item ? item->type() : 0) {
    case txmuxer_type_stream: return kind_stream;
    case txmuxer_type_expair: return kind_pair;
    case txmuxer_type_pcr: return kind_pcr;
    case txmuxer_type_pmt: return kind_pmt;
    default: return kind_other;
    }
}

// The component named in a range message; the programme is named only where the text has it.
QString component_text(const QTreeWidgetItem* item, uint16_t pid, const char* context,
                       const char* const* texts)
{
    const component_kind kind = kind_of(item);
    // arg replaces the lowest-numbered marker left, so the PID fills %1 here and a second arg call
    // fills %2. Kinds without %2 must skip that call, since Qt warns about an argument with no
    // marker.
    const QString text = QCoreApplication::translate(context, texts[kind]).arg(pid_text(pid));
    switch (kind) {
    case ca_programme:
    case kind_stream:
    case kind_pcr:
    case kind_pmt: return text.arg(name_of(item));
    default: return text;
    }
}

// Used for input-side errors whatever the row kind: reassigning output PIDs would not change an
// input number or input PID.
QString fix_it_text()
{
    return tcheck_translate_pids::advice(true);
}

}  // namespace

QString tone_pid_out::description() const
{
    // Stays as it is for a null row, a descriptor row without a CA descriptor and row types not
    // listed below.
    QString owner = tr("Неизвестно");
    if (is_descriptor_row(item)) {
        if (const txdvb_desc* d = ca_desc_of(item)) {
            if (programme_context(d->context()))
                owner = tr("ECM программы %1").arg(name_of(item));
            else if (d->context() == txdvb_ctx_cat)
                owner = QStringLiteral("EMM");
            else
                owner = QStringLiteral("ECM");
        }
    } else if (item) {
        switch (item->type()) {
        case txmuxer_type_stream: owner = tr("Поток программы %1").arg(name_of(item)); break;
        case txmuxer_type_expair: owner = QStringLiteral("Unmapped-PID"); break;
        case txmuxer_type_pcr: owner = tr("PCR программы %1").arg(name_of(item)); break;
        case txmuxer_type_pmt: owner = tr("PMT программы %1").arg(name_of(item)); break;
        default: break;
        }
    }
    return owner + QStringLiteral(" :=> ") + pid_text(pid);
}

QTreeWidgetItem* tone_pid_out::check_range(QString* message) const
{
    if (!item)
        return nullptr;
    const uint16_t low = is_pair(item) ? 0 : dvb_lowest_free_pid;
    if (pid >= low && pid <= dvb_highest_pid)
        return nullptr;
    // All four values go in by one arg call, so a percent sign in a programme name inside the
    // first is not taken for a marker.
    if (message)
        *message = tr("Недопустимый выходной %1.\nДопустимые значения для PID-ов - диапазон [%2..%3].\n%4")
                       .arg(component_text(item, pid, "tone_pid_out", out_component_texts), pid_text(low),
                            pid_text(dvb_highest_pid), tcheck_translate_pids::advice(is_pair(item)));
    return item;
}

QString tcheck_pidkey::description() const
{
    const QString key = tr("(вход %1, PID %2)").arg(input_text(input), pid_text(pid));
    // Left empty for a null row, PMT rows and CA descriptors outside a programme and the CAT,
    // which then get the unknown text.
    QString owner;
    if (is_descriptor_row(item)) {
        if (const txdvb_desc* d = ca_desc_of(item)) {
            if (programme_context(d->context()))
                owner = tr("ECM программы") + QLatin1Char(' ') + name_of(item);
            else if (d->context() == txdvb_ctx_cat)
                owner = QStringLiteral("EMM");
        }
    } else if (item) {
        switch (item->type()) {
        case txmuxer_type_stream: owner = tr("программы") + QLatin1Char(' ') + name_of(item); break;
        case txmuxer_type_expair: owner = QStringLiteral("unmapped-PID"); break;
        case txmuxer_type_pcr: owner = tr("PCR программы") + QLatin1Char(' ') + name_of(item); break;
        default: break;
        }
    }
    if (owner.isEmpty())
        return tr("неизвестно (%1)").arg(key);
    return QStringLiteral("%1 %2").arg(owner, key);
}

QTreeWidgetItem* tcheck_pidkey::check_range(int input_count, QString* message) const
{
    if (!item)
        return nullptr;
    // With input_count 4, inputs 0 to 3 pass and 4 fails, shown 1-based as 5 outside 1..4. An
    // input_count of 0 refuses every input.
    if (uint32_t(input) >= uint32_t(input_count)) {
        if (message)
            *message = tr("Недопустимый номер входа %1.\nНомер входа должен быть в диапазоне [%2..%3].\n%4")
                           .arg(input_text(input), QStringLiteral("1"), QString::number(input_count),
                                fix_it_text());
        return item;
    }
    const uint16_t low = is_pair(item) ? 0 : dvb_lowest_free_pid;
    if (pid >= low && pid <= dvb_highest_pid)
        return nullptr;
    if (message)
        *message = tr("Недопустимый входной %1.\nДопустимые значения для PID-ов - диапазон [%2..%3].\n%4")
                       .arg(component_text(item, pid, "tcheck_pidkey", in_component_texts), pid_text(low),
                            pid_text(dvb_highest_pid), fix_it_text());
    return item;
}

QString tout_pid_info::description() const
{
    const QString unknown = tr("Неизвестно");
    // The row decides the wording while the numbers come from the key, so both halves must name
    // the same row.
    if (!out.item || out.item != in.item)
        return unknown;
    QTreeWidgetItem* item = out.item;
    const QString input = input_text(in.input);
    const QString ipid = pid_text(in.pid);
    if (is_descriptor_row(item)) {
        const txdvb_desc* d = ca_desc_of(item);
        if (!d)
            return unknown;
        const bool cat = d->context() == txdvb_ctx_cat;
        const QString text = QStringLiteral("%1 %2 %3, %4 %5")
                                 .arg(cat ? QStringLiteral("EMM") : QStringLiteral("ECM"),
                                      tr("вход"), input, tr("входной PID"), ipid);
        // Outside programmes and the CAT there is no owner, and the text goes out without a
        // prefix.
        const QString owner = programme_context(d->context()) ? name_of(item)
                              : cat                           ? QStringLiteral("CAT")
                                                              : QString();
        return owner.isEmpty() ? text : QStringLiteral("%1: %2").arg(owner, text);
    }
    switch (item->type()) {
    case txmuxer_type_stream:
    case txmuxer_type_pcr:
        return QStringLiteral("%1: %2 %3 %4, %5 %6")
            .arg(name_of(item),
                 item->type() == txmuxer_type_pcr ? QStringLiteral("PCR") : tr("элементарный поток"),
                 tr("вход"), input, tr("входной PID"), ipid);
    case txmuxer_type_expair:
        return QStringLiteral("%1 %2 %3, %4 %5")
            .arg(QStringLiteral("unmapped-PID"), tr("вход"), input, tr("входной PID"), ipid);
    // A PMT row has no input stream, so the placeholder input and PID of the one-argument
    // constructor are left out.
    case txmuxer_type_pmt: return QStringLiteral("%1: PMT").arg(name_of(item));
    default: return unknown;
    }
}

QString tcheck_translate_pids::shared_pid_text(const tout_pid_info& existing,
                                               const tout_pid_info& added, bool fix_it)
{
    return tr("Нескольким составляющим выходного потока\n%1\n%2\nне может быть назначен один и тот же выходной PID %3\n%4")
        .arg(existing.description(), added.description(), pid_text(existing.out.pid),
             advice(fix_it));
}

// Checks both ranges, then a clash with an output-only component, then one input going to two
// output PIDs, then one output PID fed by two inputs. Example: (0, 100) to 200 is stored, and the
// same stream to 200 from another row is stored as a second entry. After that (0, 100) to 201 is
// refused through m_inputs and (1, 100) to 200 through m_outputs.
bool tcheck_translate_pids::add_stream(const tcheck_pidkey& in, const tone_pid_out& out,
                                       int input_count, titem_pair* items, QString* message)
{
    if (items)
        *items = {};
    if (!in.item || in.item != out.item)
        return true;
    // A range error reports one row; a conflict reports the row already registered, then the new
    // one.
    const auto fail = [items](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        if (items)
            *items = {a, b};
        return false;
    };
    if (QTreeWidgetItem* bad = in.check_range(input_count, message))
        return fail(bad, nullptr);
    if (QTreeWidgetItem* bad = out.check_range(message))
        return fail(bad, nullptr);
    // tone_pid_out is ordered by PID alone, so a probe with a null row finds the holder of the
    // PID.
    const auto only = m_output_only.find(tone_pid_out(out.pid, nullptr, 0));
    if (only != m_output_only.end()) {
        if (message)
            *message = shared_pid_text(tout_pid_info(*only), tout_pid_info(out, in), false);
        return fail(only->item, out.item);
    }
    const auto registered = m_inputs.constFind(in);
    if (registered != m_inputs.constEnd()) {
        for (const tone_pid_out& existing : *registered) {
            if (existing.pid == out.pid)
                continue;
            if (message)
                *message = tr("Входной поток (вход %1, входной PID %2)\nне может быть преобразован в несколько.\n%3\n%4.\n%5")
                               .arg(input_text(in.input), pid_text(in.pid), existing.description(),
                                    out.description(),
                                    advice(is_pair(existing.item) && is_pair(out.item)));
            return fail(existing.item, out.item);
        }
    }
    const auto feeding = m_outputs.constFind(out.pid);
    if (feeding != m_outputs.constEnd()) {
        // Entries of the same input stream may share the PID; the first different one is the
        // conflict. The output half is rebuilt with the entry's own row, because description()
        // gives the unknown text when the halves name different rows.
        for (const tcheck_pidkey& entry : *feeding) {
            if (entry.same_stream(in))
                continue;
            if (message)
                *message = shared_pid_text(tout_pid_info(tone_pid_out(out.pid, entry.item, 0), entry),
                                           tout_pid_info(out, in),
                                           is_pair(entry.item) && is_pair(out.item));
            return fail(entry.item, out.item);
        }
    }
    // Both maps are written together, so an entry can be found from either side. operator[] keeps
    // an existing key, so the key's row is the first one registered for the stream.
    m_inputs[in].append(out);
    m_outputs[out.pid].append(in);
    return true;
}

// An output-only component shares its PID with nothing, not even another output-only one.
// add_stream tests the same set from its side, so the order of the two kinds of call does not
// matter.
bool tcheck_translate_pids::add_output(const tone_pid_out& out, titem_pair* items,
                                       QString* message)
{
    if (items)
        *items = {};
    if (!out.item)
        return true;
    const auto fail = [items](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        if (items)
            *items = {a, b};
        return false;
    };
    if (QTreeWidgetItem* bad = out.check_range(message))
        return fail(bad, nullptr);
    const auto only = m_output_only.find(tone_pid_out(out.pid, nullptr, 0));
    if (only != m_output_only.end()) {
        if (message)
            *message = shared_pid_text(tout_pid_info(*only), tout_pid_info(out), false);
        return fail(only->item, out.item);
    }
    const auto feeding = m_outputs.constFind(out.pid);
    if (feeding != m_outputs.constEnd() && !feeding->isEmpty()) {
        // The first entry is enough: add_stream lets only one input stream feed a PID.
        const tcheck_pidkey& entry = feeding->first();
        if (message)
            *message = shared_pid_text(tout_pid_info(tone_pid_out(out.pid, entry.item, 0), entry),
                                       tout_pid_info(out), false);
        return fail(entry.item, out.item);
    }
    m_output_only.insert(out);
    return true;
}

bool tcheck_translate_pids::check_input_free(const tcheck_pidkey& in, titem_pair* items,
                                             QString* message) const
{
    if (items)
        *items = {};
    // The key order ignores the row, so a pair is matched by input and PID although in.item is a
    // different row.
    const auto it = m_inputs.constFind(in);
    if (it == m_inputs.constEnd())
        return true;
    if (message)
        *message = unmapped_conflict_text(in.input, in.pid);
    if (items)
        *items = {it.key().item, in.item};
    return false;
}

// A stream counts once however many components use it: if (0, 100) feeds a stream row and a PCR
// row, input 0 gains 1 and pcr_count gains 1. Inputs without streams get no entry.
void tcheck_translate_pids::pid_statistics(QMap<int32_t, int>& per_input, int& pcr_count) const
{
    per_input.clear();
    pcr_count = 0;
    for (auto it = m_inputs.constBegin(); it != m_inputs.constEnd(); ++it) {
        ++per_input[it.key().input];
        for (const tone_pid_out& o : *it)
            if (o.pcr) {
                ++pcr_count;
                // Going on would count the same stream again for its next flagged component.
                break;
            }
    }
}

// The keys are described, not compared; the caller has already found the duplication.
QString tcheck_translate_pids::check_duplicate_streams(const tcheck_pidkey& a,
                                                       const tcheck_pidkey& b, uint16_t pid,
                                                       bool fix_it)
{
    if (!a.item || !b.item)
        return internalErrorText(105483);
    const QString p = pid_text(pid);
    return tr("Обнаружено дублирование потоков") +
           QStringLiteral(":\n%1%2%3\n%4%5%6\n%7")
               .arg(a.description(), QStringLiteral(" :=> "), p, b.description(),
                    QStringLiteral(" :=> "), p, advice(fix_it));
}

// QMap iterates in key order, so the lowest such PID is reported. Its two entries have the same
// input and input PID but come from separate add_stream calls, since a different stream would have
// been refused there. The pointers may be null, and without a duplicate nothing is written.
bool tcheck_translate_pids::find_duplicate(tcheck_pidkey* a, tcheck_pidkey* b,
                                           uint16_t* pid) const
{
    for (auto it = m_outputs.constBegin(); it != m_outputs.constEnd(); ++it) {
        if (it->size() > 1) {
            if (a)
                *a = it->at(0);
            if (b)
                *b = it->at(1);
            if (pid)
                *pid = it.key();
            return true;
        }
    }
    return false;
}

// Both rows must be programme-number rows, otherwise an internal error text replaces the message.
// number is printed as given, not read from the rows.
QString tcheck_prg_number::check_duplicates(QTreeWidgetItem* a, QTreeWidgetItem* b,
                                            uint16_t number)
{
    if (!a || !b)
        return internalErrorText(98532);
    if (a->type() != txmuxer_type_pn || b->type() != txmuxer_type_pn)
        return internalErrorText(98533);
    return tr("Программам\n%1\nи\n%2\nназначен один и тот же номер %3\n%4.")
        .arg(name_of(a), name_of(b), xdvb_format_prg_num(number), advice());
}
