/*
 * Works out which PIDs a service list uses and for what, and finds names for its services.
 * svc_list_pid_usage maps each PID to its uses in the services, the CAT and the two NITs and notes
 * reserved PIDs on the way; svc_list_pid_view builds on that map to sort the extra PIDs and count
 * the total. Programme names in the map come from the service descriptor, with the programme
 * number as fallback. A walk over a list ends at the first item without the expected object.
 */
#include "analysis/model/svc_pid_view.h"

#include <QCoreApplication>

#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "core/service/svc_model.h"
#include "dvb/text/dvb_text.h"

namespace {

bool valid_service(const svc_service* s)
{
    return s && s->magic == SVC_SERVICE_MAGIC;
}

bool valid_list(const svc_list* l)
{
    return l && l->magic == SVC_LIST_MAGIC;
}

void add_use(svc_pid_usage_map& usage, QSet<uint16_t>& reserved, uint16_t pid,
             const svc_pid_usage& use)
{
    // The first use of a PID creates its entry and later ones are appended, so a PID that carries
    // a stream and also the PCR has two uses.
    usage[pid].append(use);
    if (dvb_pid_is_reserved(pid))
        reserved.insert(pid);
}

// The CA descriptors of a loop, each as a use of its CA PID.
void add_ca(svc_pid_usage_map& usage, QSet<uint16_t>& reserved, const clist_item* descs,
            svc_pid_usage use)
{
    for (const clist_item* i = descs; i; i = i->next) {
        const svc_desc* d = svc_item_desc(i);
        if (!d)
            break;
        uint16_t system = 0, pid = dvb_null_pid;
        // A descriptor without CA data or with an unusable PID is passed over and the walk goes
        // on.
        if (!svc_desc_ca_info(d, &system, &pid) || !dvb_pid_is_usable(pid))
            continue;
        // use is this function's own copy, so the system ID does not reach the caller's record;
        // kind and programme stay as the caller set them.
        use.ca_system_id = system;
        add_use(usage, reserved, pid, use);
    }
}

void add_nit(svc_pid_usage_map& usage, QSet<uint16_t>& reserved, const svc_nit* nit)
{
    if (!nit || nit->magic != SVC_NIT_MAGIC)
        return;
    svc_pid_usage use;
    use.kind = svc_pid_usage::nit_ca;
    add_ca(usage, reserved, nit->descs, use);
    for (const clist_item* i = nit->transports; i; i = i->next) {
        const svc_transport* t = svc_item_transport(i);
        if (!t)
            break;
        // Transport descriptors are recorded with the same kind as those of the NIT itself, and
        // without a programme.
        add_ca(usage, reserved, t->descs, use);
    }
}

bool has_cat(const svc_list* l)
{
    return l->cat && l->cat->magic == SVC_CAT_MAGIC;
}

bool has_nit(const svc_nit* n)
{
    return n && n->magic == SVC_NIT_MAGIC;
}

}  // namespace

bool svc_desc_service_names(const svc_desc* d, uint8_t* service_type, QString* service_name,
                            QString* provider_name)
{
    if (!d || d->magic != SVC_DESC_MAGIC || d->tag != dvb_tag::service)
        return false;
    const int length = d->length;
    // Service type, provider length and service length take a byte each, so even with both names
    // empty the descriptor has 3 bytes.
    if (length <= 2)
        return false;
    const int provider = d->data[1];
    // Keeps the service length byte inside the data. With length 10, a provider length of 7 puts
    // it at index 9, the last byte; 8 would put it at index 10 and is refused.
    if (provider >= length - 2)
        return false;
    const int service = d->data[2 + provider];
    // The two names and the 3 single bytes must fill the descriptor exactly: length 10 and
    // provider length 3 require a service length of 4.
    if (length - provider != service + 3)
        return false;
    // Results are written only after both lengths have passed, so a refused descriptor leaves them
    // untouched. A null pointer means the caller does not want that value.
    if (service_type)
        *service_type = d->data[0];
    if (provider_name)
        *provider_name = dvb_text_decode(d->data + 2, provider);
    if (service_name)
        *service_name = dvb_text_decode(d->data + 3 + provider, service);
    return true;
}

QString svc_service_default_name(const svc_service* s)
{
    if (!valid_service(s))
        return QCoreApplication::translate("svc_service", "No name");
    // Pads to four digits and turns only the digits to upper case: 26 becomes "1a", then "001a",
    // and the name is "Pn 0x001A".
    return QCoreApplication::translate("svc_service", "Pn 0x%1")
        .arg(QString::number(s->pn, 16).rightJustified(4, QLatin1Char('0')).toUpper());
}

QString svc_service_display_name(const svc_service* s)
{
    if (!valid_service(s))
        return QCoreApplication::translate("svc_service", "No name");
    for (const clist_item* i = s->sdt_descs; i; i = i->next) {
        const svc_desc* d = svc_item_desc(i);
        if (!d)
            break;
        QString name;
        // The first service descriptor with a name that is not empty wins; malformed ones and
        // other descriptors are passed over.
        if (svc_desc_service_names(d, nullptr, &name, nullptr) && !name.isEmpty())
            return name;
    }
    return svc_service_default_name(s);
}

bool svc_list_has_null_pid(const svc_list* list)
{
    if (!valid_list(list))
        return false;
    for (const clist_item* i = list->expids; i; i = i->next) {
        const svc_expid* e = svc_item_expid(i);
        if (!e)
            break;
        if (e->pid == dvb_null_pid)
            return true;
    }
    return false;
}

void svc_list_pid_usage(const svc_list* list, svc_pid_usage_map& usage, QSet<uint16_t>& reserved)
{
    usage.clear();
    reserved.clear();
    if (!valid_list(list))
        return;
    for (const clist_item* i = list->services; i; i = i->next) {
        const svc_service* s = svc_item_service(i);
        if (!s)
            break;
        // One record serves the whole programme: number and name are set once, the kind is changed
        // before each group of uses, and add_use stores a copy.
        svc_pid_usage use;
        use.programme_number = s->pn;
        use.programme_name = svc_service_display_name(s);
        if (dvb_pid_is_usable(s->pmt_p)) {
            use.kind = svc_pid_usage::pmt;
            add_use(usage, reserved, s->pmt_p, use);
        }
        if (dvb_pid_is_usable(s->pcr_p)) {
            use.kind = svc_pid_usage::pcr;
            add_use(usage, reserved, s->pcr_p, use);
        }
        for (const clist_item* j = s->streams; j; j = j->next) {
            const svc_stream* st = svc_item_stream(j);
            if (!st)
                break;
            // A copy for each stream, so its type and PID do not carry over to the next stream or
            // to the programme's own CA uses.
            svc_pid_usage su = use;
            su.stream_type = uint8_t(st->tp);
            su.stream_pid = st->pid;
            if (dvb_pid_is_usable(st->pid)) {
                su.kind = svc_pid_usage::stream;
                add_use(usage, reserved, st->pid, su);
            }
            // Done even when the stream's PID is not usable, since its descriptors name PIDs of
            // their own.
            su.kind = svc_pid_usage::stream_ca;
            add_ca(usage, reserved, st->descs, su);
        }
        use.kind = svc_pid_usage::programme_ca;
        add_ca(usage, reserved, s->pmt_descs, use);
        add_ca(usage, reserved, s->sdt_descs, use);
    }
    if (has_cat(list)) {
        svc_pid_usage use;
        use.kind = svc_pid_usage::cat_ca;
        add_ca(usage, reserved, list->cat->descs, use);
    }
    add_nit(usage, reserved, list->nit_actual);
    add_nit(usage, reserved, list->nit_other);
}

void svc_list_pid_view(const svc_list* list, QSet<uint16_t>& reserved, svc_pid_usage_map& usage,
                       QSet<uint16_t>& unused_extra, bool* null_pid, int* pid_count)
{
    // The results are reset before the list is tested, so an invalid list gives empty sets and not
    // those of an earlier call.
    reserved.clear();
    usage.clear();
    unused_extra.clear();
    if (null_pid)
        *null_pid = false;
    if (pid_count)
        *pid_count = 0;
    if (!valid_list(list))
        return;
    // Has to come before the walk over the extra PIDs, which looks into usage to tell whether a
    // PID is unused.
    svc_list_pid_usage(list, usage, reserved);
    for (const clist_item* i = list->expids; i; i = i->next) {
        const svc_expid* e = svc_item_expid(i);
        if (!e)
            break;
        // The null PID is only reported through the flag; it enters neither reserved nor
        // unused_extra here.
        if (e->pid == dvb_null_pid) {
            if (null_pid)
                *null_pid = true;
        } else if (dvb_pid_is_reserved(e->pid)) {
            reserved.insert(e->pid);
        } else if (dvb_pid_is_usable(e->pid) && !usage.contains(e->pid)) {
            unused_extra.insert(e->pid);
        }
    }
    // PIDs 1 and 16 carry the CAT and the NIT themselves, so they count as reserved as soon as
    // such a table is present.
    if (has_cat(list))
        reserved.insert(1);
    if (has_nit(list->nit_actual) || has_nit(list->nit_other))
        reserved.insert(16);
    if (pid_count) {
        // A PID can be in usage and reserved at once, so the sets are joined before counting. With
        // usable PIDs 100 and 200 in usage, 200 also reserved and 300 as unused extra, the count
        // is 3.
        QSet<uint16_t> all = reserved;
        all.unite(unused_extra);
        for (auto it = usage.cbegin(); it != usage.cend(); ++it)
            all.insert(it.key());
        int n = 0;
        for (uint16_t pid : all)
            n += dvb_pid_is_usable(pid);
        *pid_count = n;
    }
}
