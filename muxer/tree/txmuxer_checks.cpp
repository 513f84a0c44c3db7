/*
 * Checks the multiplexer's output in two stages. The row functions read the descriptor behind a
 * tree row, word a message about it and enter its PIDs in translation checks that the caller owns,
 * so what one call registers is seen by the next. The table functions work on a finished services
 * list: they make a trial image, trial TOT packets and a PID map, look only at whether these
 * succeed and fit the limits, and release the image and the map before returning. Rows and
 * pointers that hold nothing to check mostly pass, but a null or foreign list is refused by
 * check_tables.
 */
#include "muxer/tree/txmuxer_checks.h"

#include <QCoreApplication>
#include <QTreeWidgetItem>

#include <cstring>

#include "analysis/images/image_entries.h"
#include "core/device_error_text.h"
#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "core/error_codes.h"
#include "core/service/svc_image.h"
#include "core/service/svc_model.h"
#include "core/service/svc_pidmap.h"
#include "core/xdvb_io_params.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/items/txdvb_item_program_base.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "output/muxcheck/tcheck_translate_pids.h"

namespace {

// A descriptor with this tag is refused in every context, without asking
// txdvb_desc_tag_admissible.
constexpr uint8_t kForbiddenEverywhere = 0xFF;

// The translation context of the texts below.
class txmuxer_checks
{
    Q_DECLARE_TR_FUNCTIONS(txmuxer_checks)
};

// The row type is tested before the row is read as a descriptor row. Null and rows of other types
// give null, which the checks below take as nothing to complain about.
const txdvb_desc* desc_of(const QTreeWidgetItem* item)
{
    return item && item->type() == txdvb_type_xdesc ? txdvb_item_descriptor(item) : nullptr;
}

void set_range(ttreewidget::item_range* range, const titem_pair& items)
{
    if (range) {
        range->first = items.first;
        range->last = items.second;
    }
}

QString cannot_build(const QString& table)
{
    return txmuxer_checks::tr("Не удаётся создать таблицу") + QLatin1Char(' ') + table;
}

QString integrity_error()
{
    return txmuxer_checks::tr("Ошибка целостности списка программ");
}

}  // namespace

QString txmuxer_desc_type_text(const txdvb_desc* desc)
{
    if (!desc)
        return QString();
    return txmuxer_checks::tr("(тип %1, длина %2)")
        .arg(xdvb_format_desc_tag(desc->tag()))
        .arg(desc->total_length());
}

QString txmuxer_desc_location_text(const QTreeWidgetItem* item)
{
    const txdvb_desc* desc = desc_of(item);
    if (!desc)
        return txmuxer_checks::tr("Неизвестный дескриптор");
    const QString type = txmuxer_desc_type_text(desc);
    const QString programme = txdvb_item_program_base::programme_name_of(item);
    // The PMT and SDT texts name the programme the row belongs to; the CAT and NIT belong to no
    // single programme, so their texts leave it out.
    switch (desc->context()) {
    case txdvb_ctx_pmt_program:
        return txmuxer_checks::tr("Дескриптор %1 таблицы PMT программы %2").arg(type, programme);
    case txdvb_ctx_pmt_es:
        return txmuxer_checks::tr("Дескриптор %1 таблицы PMT элементарного потока программы %2").arg(type, programme);
    case txdvb_ctx_cat: return txmuxer_checks::tr("Дескриптор таблицы CAT %1").arg(type);
    case txdvb_ctx_nit: return txmuxer_checks::tr("Дескриптор %1 таблицы NIT").arg(type);
    case txdvb_ctx_sdt: return txmuxer_checks::tr("Дескриптор %1 таблицы SDT программы %2").arg(type, programme);
    default: return txmuxer_checks::tr("Неизвестный дескриптор");
    }
}

bool txmuxer_check_desc_context(const QTreeWidgetItem* item, QString* message)
{
    const txdvb_desc* desc = desc_of(item);
    if (!desc)
        return true;
    const uint8_t tag = desc->tag();
    if (tag != kForbiddenEverywhere &&
        txdvb_desc_tag_admissible(tag, desc->context()) != txdvb_desc_not_allowed)
        return true;
    if (message)
        *message = txmuxer_desc_location_text(item) + QLatin1Char(' ') +
                   txmuxer_checks::tr("недопустим в контексте %1").arg(txdvb_desc_context_name(desc->context()));
    return false;
}

bool txmuxer_check_desc_valid(const QTreeWidgetItem* item, QString* message)
{
    const txdvb_desc* desc = desc_of(item);
    if (!desc || desc->is_valid())
        return true;
    if (message)
        *message = txmuxer_desc_location_text(item) + QLatin1Char(' ') + txmuxer_checks::tr("некорректен");
    return false;
}

bool check_item_descriptors(const QTreeWidgetItem* parent, tcheck_translate_pids& out_check,
                            tcheck_translate_pids& in_check, QSet<uint16_t>& ca_systems,
                            int input_count, ttreewidget::item_range* range, QString* error,
                            QStringList* messages)
{
    // A missing parent has no descriptors to refuse, so it counts as passed.
    if (!parent)
        return true;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* item = parent->child(i);
        const txdvb_desc* desc = desc_of(item);
        if (!desc)
            continue;
        QString message;
        // A tag in the wrong place does not end the work on the row: it is still tested for
        // validity, and a CA descriptor still has its PID checked. One row can therefore add two
        // messages.
        if (!txmuxer_check_desc_context(item, &message) && messages)
            messages->append(message);
        const bool valid = txmuxer_check_desc_valid(item, &message);
        if (!valid && messages)
            messages->append(message);
        // Only a valid native CA descriptor goes further. It must have a child row, because
        // child(0) is what the translation check will point to.
        if (!valid || !desc->is_native() || desc->tag() != dvb_tag::ca || item->childCount() == 0)
            continue;
        uint16_t ca_system = 0;
        uint16_t ca_pid = dvb_null_pid;
        if (!desc->parse_ca(&ca_system, &ca_pid, nullptr))
            continue;
        // The system id is kept before the PID is looked at, so a descriptor whose reference holds
        // no usable PID still marks the programme or the CAT as using that system.
        ca_systems.insert(ca_system);
        const txdvb_pid_ref ref = desc->pid_ref();
        if (ref.pid >= dvb_null_pid)
            continue;
        QTreeWidgetItem* detail = item->child(0);
        // The input side comes from the descriptor's PID reference, the output side from the PID
        // written in the descriptor.
        const tcheck_pidkey key(ref.input_index, ref.pid, detail);
        titem_pair items;
        // The input test runs first, and its refusal skips add_stream, so a refused stream is not
        // entered in the output check.
        if (!in_check.check_input_free(key, &items, error) ||
            !out_check.add_stream(key, tone_pid_out(ca_pid, detail, 0), input_count, &items,
                                  error)) {
            // The walk stops at the first refusal, and the range shows the rows in conflict.
            // Messages appended so far stay.
            set_range(range, items);
            return false;
        }
    }
    return true;
}

bool check_expair_translation(const QTreeWidgetItem* expairs_root, tcheck_translate_pids& out_check,
                              int input_count, ttreewidget::item_range* range, QString* error)
{
    if (range)
        range->clear();
    if (error)
        error->clear();
    if (!expairs_root)
        return true;
    for (int i = 0; i < expairs_root->childCount(); ++i) {
        QTreeWidgetItem* item = expairs_root->child(i);
        // The type is tested first, so other rows under the root are passed over and not read as
        // pairs.
        const txdvb_image_pair* pair = item->type() == txmuxer_type_expair
                                           ? txdvb_image_pair_of(item)
                                           : nullptr;
        if (!pair)
            continue;
        const s_ex_pidpair p = pair->image_params();
        titem_pair items;
        if (!out_check.add_stream(tcheck_pidkey(p.in, p.ipid, item),
                                  tone_pid_out(p.pid, item, p.is_pcr), input_count, &items,
                                  error)) {
            set_range(range, items);
            return false;
        }
    }
    // One input stream sent out twice.
    const tcheck_translate_pids::inputs_map& inputs = out_check.inputs();
    // Looks at everything the output check holds, not only the pairs just added, so it expects to
    // run before programmes are registered. If input 0 PID 100 is sent to PIDs 200 and 300, its
    // entry has two outputs, and the rows of these two are reported. With three outputs only the
    // first two are named.
    for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it) {
        if (it->size() < 2)
            continue;
        const tcheck_pidkey a(it.key().input, it.key().pid, it->at(0).item);
        const tcheck_pidkey b(it.key().input, it.key().pid, it->at(1).item);
        if (error)
            *error = tcheck_translate_pids::check_duplicate_streams(a, b, it.key().pid, true);
        set_range(range, {a.item, b.item});
        return false;
    }
    return true;
}

int svc_list_enabled_services(const svc_list* list)
{
    // The magic is compared before the services are walked, because in another kind of record that
    // pointer would mean nothing.
    if (!list || list->magic != SVC_LIST_MAGIC)
        return 0;
    int count = 0;
    for (const clist_item* i = list->services; i; i = clist_next(i))
        if (const svc_service* s = svc_item_service(i); s && (s->uf & SVC_UF_ENABLED))
            ++count;
    return count;
}

namespace {

bool check_tot(const svc_tot* tot, QString* error)
{
    // Tested ahead of the packets so that the text can name the limit: 1010 bytes pass, 1011 are
    // refused. If the size cannot be computed, the trial build below decides.
    uint32_t size = 0;
    if (tot->descs && svc_descs_size(tot->descs, &size) == hek_err::OK &&
        size > uint32_t(txmuxer_tot_descs_limit)) {
        *error = txmuxer_checks::tr("Суммарная длина дескрипторов TOT\nне должна превышать %1 байт")
                     .arg(txmuxer_tot_descs_limit);
        return false;
    }
    uint8_t buffer[SVC_TOT_BUFFER_SIZE];
    // Any constant time serves here, since the packets are thrown away and only the result code is
    // used.
    const uint8_t utc[5] = {0xC0, 0x79, 0x12, 0x45, 0x00};
    int count = 0;
    const int code = svc_tot_to_packets(tot, utc, buffer, &count);
    if (code == hek_err::OK)
        return true;
    *error = code == hek_err::DATA_TOO_LONG
                 ? txmuxer_checks::tr("Суммарная длина дескрипторов TOT\nне должна превышать %1 байт")
                       .arg(txmuxer_tot_descs_limit)
                 : cannot_build(QStringLiteral("TOT"));
    return false;
}

bool check_pid_limits(svc_pidmap* map, const svc_list* list, int input_count, QString* error)
{
    // The map must be filled from the list before it is asked for totals; all the counts below
    // come from it.
    if (!svc_pidmap_fill(map, list)) {
        *error = integrity_error();
        return false;
    }
    uint32_t capacity = 0;
    uint32_t stored = 0;
    uint32_t total = 0;
    if (!svc_pidmap_used_list(map, &capacity, &stored, &total)) {
        *error = integrity_error();
        return false;
    }
    // The limit itself is allowed: 128 passes, 129 gives the text with 129/128. The per-input
    // limit below works the same way.
    if (total > uint32_t(txmuxer_pcr_pid_limit)) {
        *error = txmuxer_checks::tr("Превышен лимит PCR-PID-ов (%1/%2)").arg(total).arg(txmuxer_pcr_pid_limit);
        return false;
    }
    for (int input = 0; input < input_count; ++input) {
        // No buffer is passed, because only the total is of interest.
        if (!svc_pidmap_input_list(map, input, nullptr, 0, &capacity, &stored, &total)) {
            *error = integrity_error();
            return false;
        }
        // Inputs are numbered from 0 in the map and from 1 in the text, so input 0 is reported as
        // 1.
        if (total > uint32_t(txmuxer_input_pid_limit)) {
            *error = txmuxer_checks::tr("Превышен лимит PID-ов для входа %1 (%2/%3)")
                         .arg(input + 1)
                         .arg(total)
                         .arg(txmuxer_input_pid_limit);
            return false;
        }
    }
    if (!svc_pidmap_clear(map)) {
        *error = internalErrorText(409576);
        return false;
    }
    return true;
}

}  // namespace

bool check_tables(const svc_list* list, int input_count, QString* error)
{
    // Lets the caller pass no error string: the helpers below write through the pointer without
    // testing it.
    QString text;
    QString* out = error ? error : &text;
    if (!list) {
        *out = internalErrorText(30953);
        return false;
    }
    if (list->magic != SVC_LIST_MAGIC) {
        *out = internalErrorText(30954);
        return false;
    }
    svc_image* image = nullptr;
    if (svc_list_to_image(list, &image) != hek_err::OK || !image) {
        // The call may report failure and still have set the pointer, so the image is released on
        // this path too.
        svc_image_free(image);
        *out = txmuxer_checks::tr("Не удаётся создать таблицы SI/PSI");
        return false;
    }
    struct needed
    {
        svc_image_set set;
        bool wanted;
        const char* name;
    };
    // A table counts as missing only when the list calls for it. PAT and SDT always are; a PMT
    // needs at least one enabled service, so a list whose services are all disabled passes without
    // one; the others depend on their pointer in the list.
    const needed tables[] = {
        {SVC_SET_PAT, true, "PAT"},
        {SVC_SET_PMT, svc_list_enabled_services(list) > 0, "PMT"},
        {SVC_SET_SDT, true, "SDT"},
        {SVC_SET_CAT, list->cat != nullptr, "CAT"},
        {SVC_SET_NIT_ACTUAL, list->nit_actual != nullptr, "NIT-actual"},
        {SVC_SET_NIT_OTHER, list->nit_other != nullptr, "NIT-other"},
    };
    for (const needed& t : tables) {
        if (t.wanted && !image->sets[t.set]) {
            // Released before the early return, as this function owns the image from the moment it
            // is built.
            svc_image_free(image);
            *out = cannot_build(QString::fromLatin1(t.name));
            return false;
        }
    }
    svc_image_free(image);
    // The TOT has no entry in the array above and is built on its own, straight into packets.
    if (list->tot && !check_tot(list->tot, out))
        return false;
    svc_pidmap* map = svc_pidmap_new(uint32_t(input_count), txmuxer_input_pid_limit,
                                     txmuxer_pcr_pid_limit);
    if (!map) {
        *out = integrity_error();
        return false;
    }
    // The result is held back so that the map is freed on success and failure alike.
    const bool ok = check_pid_limits(map, list, input_count, out);
    svc_pidmap_free(map);
    return ok;
}
