/*
 * Turns a service list into a tree of named nodes and back, and packs that tree into a gzip buffer
 * or reads one. Writing goes from svc_list_to_tree through list_node down to services, streams,
 * tables and descriptors, where a tree_child_appender collects a node's children and finish()
 * gives the node or null. Reading mirrors it: the from_node functions build records from children
 * in whatever order they come, and the caller links each record into its list or frees it. The two
 * halves depend on each other, because a field the writer leaves out keeps the value the reader
 * started with.
 */
#include "core/service/svc_tree.h"

#include <cstdlib>
#include <cstring>

#include "core/dvb_pid.h"
#include "core/number_text.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

namespace nn = svc_node_names;

namespace {

// A list node of "desc" children; null when no descriptor gives a node.
tree_node* descs_node(const char* name, const clist_item* descs)
{
    // The list node is made only when the first descriptor has converted, so a list without a
    // usable descriptor gives no node instead of an empty one.
    tree_node* node = nullptr;
    tree_node* last = nullptr;
    for (const clist_item* i = descs; i; i = clist_next(i)) {
        tree_node* d = svc_desc_to_node(svc_item_desc(i));
        if (!d)
            continue;
        if (!node) {
            node = tree_node_new(name, nullptr);
            if (!node) {
                // d has no parent yet, so it must be freed here.
                tree_free(d);
                return nullptr;
            }
        }
        last = tree_link_node(last, node, d);
    }
    return node;
}

// Adds a prepared child; a missing one (nothing to write) is fine.
void add_node(tree_child_appender& out, tree_node* child)
{
    if (!child)
        return;
    // Unlike a null child, a null after linking a real one counts as a failure; it marks the
    // appender, whose finish() reports it to the caller.
    out.last = tree_link_node(out.last, out.parent, child);
    if (!out.last)
        out.ok = false;
}

void add_hex_if(tree_child_appender& out, const char* name, uint32_t v, bool when)
{
    if (when)
        out.add_hex(name, v);
}

// An unusable PID and a negative input are left out. stream_from_node then keeps dvb_null_pid for
// a missing pid, and what svc_stream_new set for a missing ipid or in.
tree_node* stream_node(const svc_stream* s)
{
    tree_node* node = tree_node_new(nn::sm, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_int(nn::tp, s->tp);
    add_hex_if(out, nn::pid, s->pid, dvb_pid_is_usable(s->pid));
    if (s->in >= 0)
        out.add_int(nn::in, s->in);
    add_hex_if(out, nn::ipid, s->ipid, dvb_pid_is_usable(s->ipid));
    out.add_hex(nn::uf, s->uf);
    add_node(out, descs_node(nn::pmt_d, s->descs));
    return out.finish();
}

// PIDs are written when usable, ipn, ts_id and org_net_id when not zero, in when not negative.
// service_from_node leaves a missing field as svc_service_new made it, so changing a condition
// here also changes what is read back.
tree_node* service_node(const svc_service* s)
{
    tree_node* node = tree_node_new(nn::serv, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_hex(nn::pn, s->pn);
    add_hex_if(out, nn::pcr_p, s->pcr_p, dvb_pid_is_usable(s->pcr_p));
    add_hex_if(out, nn::ipcr_p, s->ipcr_p, dvb_pid_is_usable(s->ipcr_p));
    add_hex_if(out, nn::pmt_p, s->pmt_p, dvb_pid_is_usable(s->pmt_p));
    add_hex_if(out, nn::ipmt_p, s->ipmt_p, dvb_pid_is_usable(s->ipmt_p));
    add_hex_if(out, nn::ipn, s->ipn, s->ipn != 0);
    if (s->in >= 0)
        out.add_int(nn::in, s->in);
    add_hex_if(out, nn::ts_id, s->ts_id, s->ts_id != 0);
    add_hex_if(out, nn::org_net_id, s->org_net_id, s->org_net_id != 0);
    out.add_hex(nn::uf, s->uf);
    if (s->utf8_src_name && *s->utf8_src_name)
        out.add(nn::utf8_src_name, s->utf8_src_name);
    out.add_int(nn::pmt_vn, s->pmt_vn);
    add_node(out, descs_node(nn::pmt_d, s->pmt_descs));
    // The three flags are written only when set, and then as 1 whatever their value.
    if (s->sdt_f_esh)
        out.add(nn::sdt_f_esh, "1");
    if (s->sdt_f_epf)
        out.add(nn::sdt_f_epf, "1");
    if (s->sdt_f_cp)
        out.add(nn::sdt_f_cp, "1");
    // 4 is the value left out, so a service without this child gets the sdt_rst that
    // svc_service_new sets.
    if (s->sdt_rst != 4)
        out.add_int(nn::sdt_rst, s->sdt_rst);
    add_node(out, descs_node(nn::sdt_d, s->sdt_descs));
    // Streams sit directly under the service, without a container node; service_from_node picks
    // them out from among the other children by name.
    for (const clist_item* i = s->streams; i; i = clist_next(i)) {
        if (const svc_stream* st = svc_item_stream(i))
            add_node(out, stream_node(st));
    }
    return out.finish();
}

// Serves both NITs of a list, which differ here only in the node name. The version and the network
// id are written even when zero.
tree_node* nit_node(const char* name, const svc_nit* n)
{
    tree_node* node = tree_node_new(name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_int(nn::nit_vn, n->nit_vn);
    out.add_hex(nn::net_id, n->net_id);
    add_node(out, descs_node(nn::d_list, n->descs));
    tree_node* trsp = nullptr;
    tree_node* last = nullptr;
    for (const clist_item* i = n->transports; i; i = clist_next(i)) {
        const svc_transport* t = svc_item_transport(i);
        if (!t)
            continue;
        // Each transport node is finished before it is linked, so one that fails halfway does not
        // get into the container.
        tree_node* tn = tree_node_new(nn::nit_trsp, nullptr);
        if (!tn) {
            out.ok = false;
            break;
        }
        tree_child_appender to{tn};
        to.add_hex(nn::org_net_id, t->org_net_id);
        to.add_hex(nn::ts_id, t->ts_id);
        add_node(to, descs_node(nn::d_list, t->descs));
        tn = to.finish();
        if (!tn) {
            out.ok = false;
            break;
        }
        // Made with the first finished transport, so a NIT with none has no nit_transponders
        // child. When this fails, tn is still unattached and has to be freed here.
        if (!trsp && !(trsp = tree_node_new(nn::nit_transponders, nullptr))) {
            tree_free(tn);
            out.ok = false;
            break;
        }
        last = tree_link_node(last, trsp, tn);
    }
    // Reached after a break too: linking the partial container gives it an owner, while out.ok,
    // already false, marks the whole node as failed.
    add_node(out, trsp);
    return out.finish();
}

// svc_list_from_tree goes by child names, so the groups written here could change places; the
// order among the services and among the pairs is what carries over into the list read back.
tree_node* list_node(const svc_list* l)
{
    tree_node* node = tree_node_new(nn::servs, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_int(nn::pat_vn, l->pat_vn);
    out.add_int(nn::sdt_vn, l->sdt_vn);
    add_hex_if(out, nn::ts_id, l->ts_id, l->ts_id != 0);
    add_hex_if(out, nn::org_net_id, l->org_net_id, l->org_net_id != 0);
    for (const clist_item* i = l->services; i; i = clist_next(i)) {
        if (const svc_service* s = svc_item_service(i))
            add_node(out, service_node(s));
    }
    // A table is written only when it is present and bears its own magic; a pointer to some other
    // record gives no node.
    if (l->cat && l->cat->magic == SVC_CAT_MAGIC) {
        tree_node* c = tree_node_new(nn::cat_table, nullptr);
        if (c) {
            tree_child_appender co{c};
            co.add_int(nn::cat_vn, l->cat->cat_vn);
            add_node(co, descs_node(nn::cat_d, l->cat->descs));
            c = co.finish();
        }
        // add_node takes a null as nothing to write, so a CAT node that could not be built has to
        // be marked as a failure here.
        if (!c)
            out.ok = false;
        add_node(out, c);
    }
    if (l->nit_actual && l->nit_actual->magic == SVC_NIT_MAGIC)
        add_node(out, nit_node(nn::nit_actual, l->nit_actual));
    if (l->nit_other && l->nit_other->magic == SVC_NIT_MAGIC)
        add_node(out, nit_node(nn::nit_other, l->nit_other));
    if (l->tot && l->tot->magic == SVC_TOT_MAGIC) {
        tree_node* t = tree_node_new(nn::tot, nullptr);
        if (t) {
            tree_child_appender to{t};
            add_node(to, descs_node(nn::d_list, l->tot->descs));
            t = to.finish();
        }
        if (!t)
            out.ok = false;
        add_node(out, t);
    }
    for (const clist_item* i = l->pidpairs; i; i = clist_next(i)) {
        const svc_pidpair* p = svc_item_pidpair(i);
        if (!p)
            continue;
        tree_node* pn = tree_node_new(nn::ex_pidpair, nullptr);
        if (pn) {
            tree_child_appender po{pn};
            po.add_int(nn::in, p->in);
            po.add_hex(nn::ipid, p->ipid);
            po.add_hex(nn::pid, p->pid);
            // Only departures from the defaults are written: 0 for a pair that is not enabled, 1
            // for is_pcr. pidpair_from_node starts with runned = 1 and pcr = 0 to match.
            if (!p->enabled)
                po.add(nn::is_runned, "0");
            if (p->is_pcr)
                po.add(nn::is_pcr, "1");
            pn = po.finish();
        }
        if (!pn)
            out.ok = false;
        add_node(out, pn);
    }
    tree_node* ex = nullptr;
    tree_node* last = nullptr;
    for (const clist_item* i = l->expids; i; i = clist_next(i)) {
        const svc_expid* e = svc_item_expid(i);
        if (!e)
            continue;
        // The container comes with the first PID, so an empty list gives no ex_pids node. After a
        // failure the partial container is still linked below and so has an owner.
        if (!ex && !(ex = tree_node_new(nn::ex_pids, nullptr))) {
            out.ok = false;
            break;
        }
        char text[NUMBER_TEXT_SIZE];
        tree_node* pid = tree_node_new(nn::pid, fmt_hex(e->pid, text));
        if (!pid || !(last = tree_link_node(last, ex, pid))) {
            out.ok = false;
            break;
        }
    }
    add_node(out, ex);
    return out.finish();
}

// Descriptors of a list node; null when none reads.
clist_item* descs_from_node(const tree_node* list)
{
    clist_item* first = nullptr;
    svc_list_appender descs(&first);
    for (const tree_node* c = tree_node_child(list); c; c = tree_node_next(c)) {
        // A desc node without children has no raw bytes to read, so it is passed over before any
        // parsing.
        if (!tree_node_is(c, nn::desc) || !tree_node_child(c))
            continue;
        // add() takes the descriptor over only when it succeeds; otherwise it still belongs to
        // this function, which frees it. The other appenders in the readers below follow the same
        // rule.
        svc_desc* d = svc_desc_from_node(c);
        if (d && descs.add(d) != hek_err::OK)
            svc_desc_free(d);
    }
    return first;
}

// Swaps in the descriptors of a list node and frees the old ones. A node from which none reads
// leaves the slot alone: with two pmt_d children, the second of them empty, the descriptors of the
// first stay.
void replace_descs(clist_item** slot, const tree_node* list)
{
    clist_item* d = descs_from_node(list);
    if (!d)
        return;
    svc_descs_free(*slot);
    *slot = d;
}

// Children may come in any order; a repeated number overwrites the earlier one and an unknown name
// is passed over. On success the caller owns *out, on an error it is null.
int stream_from_node(const tree_node* node, svc_stream** out)
{
    *out = nullptr;
    if (!tree_node_is(node, nn::sm))
        return hek_err::WRONG_NODE_NAME;
    // A stream written without "pid" has none (the null PID), never PID 0.
    svc_stream* s = svc_stream_new(0, dvb_null_pid, nullptr);
    if (!s)
        return hek_err::OUT_OF_MEMORY;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const int32_t v = tree_node_int(c);
        if (tree_node_is(c, nn::tp))
            s->tp = uint16_t(v);
        else if (tree_node_is(c, nn::pid))
            s->pid = uint16_t(v);
        else if (tree_node_is(c, nn::ipid))
            s->ipid = uint16_t(v);
        else if (tree_node_is(c, nn::in))
            s->in = int16_t(v);
        else if (tree_node_is(c, nn::uf))
            s->uf = uint32_t(v);
        else if (tree_node_is(c, nn::pmt_d))
            replace_descs(&s->descs, c);
    }
    *out = s;
    return hek_err::OK;
}

// A stream or descriptor that does not read is left out without failing the service; the errors
// are a wrong node name and a service that cannot be allocated.
int service_from_node(const tree_node* node, svc_service** out)
{
    *out = nullptr;
    if (!tree_node_is(node, nn::serv))
        return hek_err::WRONG_NODE_NAME;
    svc_service* s = svc_service_new(0, nullptr);
    if (!s)
        return hek_err::OUT_OF_MEMORY;
    // Works directly on s->streams, so streams already added belong to the service, in the order
    // of their sm nodes.
    svc_list_appender streams(&s->streams);
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const int32_t v = tree_node_int(c);
        if (tree_node_is(c, nn::pn))
            s->pn = uint16_t(v);
        else if (tree_node_is(c, nn::ipn))
            s->ipn = uint16_t(v);
        else if (tree_node_is(c, nn::pcr_p))
            s->pcr_p = uint16_t(v);
        else if (tree_node_is(c, nn::ipcr_p))
            s->ipcr_p = uint16_t(v);
        else if (tree_node_is(c, nn::pmt_p))
            s->pmt_p = uint16_t(v);
        else if (tree_node_is(c, nn::ipmt_p))
            s->ipmt_p = uint16_t(v);
        else if (tree_node_is(c, nn::uf))
            s->uf = uint32_t(v);
        else if (tree_node_is(c, nn::pmt_vn))
            s->pmt_vn = uint8_t(v);
        else if (tree_node_is(c, nn::sdt_f_esh))
            s->sdt_f_esh = uint8_t(v);
        else if (tree_node_is(c, nn::sdt_f_epf))
            s->sdt_f_epf = uint8_t(v);
        else if (tree_node_is(c, nn::sdt_f_cp))
            s->sdt_f_cp = v != 0;
        else if (tree_node_is(c, nn::sdt_rst))
            s->sdt_rst = uint8_t(v);
        else if (tree_node_is(c, nn::ts_id))
            s->ts_id = uint16_t(v);
        else if (tree_node_is(c, nn::org_net_id))
            s->org_net_id = uint16_t(v);
        else if (tree_node_is(c, nn::in))
            s->in = int16_t(v);
        else if (tree_node_is(c, nn::utf8_src_name)) {
            // Text without characters is ignored. The old name is freed only once the copy exists,
            // so a failed strdup keeps the earlier name.
            const char* text = tree_node_value(c);
            if (text && utf8_char_count(text) > 0) {
                char* copy = strdup(text);
                if (copy) {
                    std::free(s->utf8_src_name);
                    s->utf8_src_name = copy;
                }
            }
        } else if (tree_node_is(c, nn::pmt_d))
            replace_descs(&s->pmt_descs, c);
        else if (tree_node_is(c, nn::sdt_d))
            replace_descs(&s->sdt_descs, c);
        else if (tree_node_is(c, nn::sm)) {
            // st stays null when the stream does not read; only one that was read but could not be
            // added needs freeing.
            svc_stream* st = nullptr;
            if (stream_from_node(c, &st) == hek_err::OK &&
                streams.add(st) != hek_err::OK)
                svc_stream_free(st);
        }
    }
    *out = s;
    return hek_err::OK;
}

// The version keeps its low five bits, the width of a version number in a section: 33 (0x21)
// becomes 1. Null means that no record could be allocated; a node without children gives a CAT as
// svc_cat_new made it.
svc_cat* cat_from_node(const tree_node* node)
{
    svc_cat* c = svc_cat_new();
    if (!c)
        return nullptr;
    for (const tree_node* ch = tree_node_child(node); ch; ch = tree_node_next(ch)) {
        if (tree_node_is(ch, nn::cat_vn))
            c->cat_vn = uint32_t(tree_node_int(ch)) & 0x1F;
        else if (tree_node_is(ch, nn::cat_d))
            replace_descs(&c->descs, ch);
    }
    return c;
}

svc_transport* transport_from_node(const tree_node* node)
{
    svc_transport* t = svc_transport_new();
    if (!t)
        return nullptr;
    for (const tree_node* ch = tree_node_child(node); ch; ch = tree_node_next(ch)) {
        if (tree_node_is(ch, nn::ts_id))
            t->ts_id = uint16_t(tree_node_int(ch));
        else if (tree_node_is(ch, nn::org_net_id))
            t->org_net_id = uint16_t(tree_node_int(ch));
        else if (tree_node_is(ch, nn::d_list))
            replace_descs(&t->descs, ch);
    }
    return t;
}

// Null only when the record cannot be allocated. Transports and descriptors that do not read are
// left out and the NIT is still returned.
svc_nit* nit_from_node(const tree_node* node)
{
    svc_nit* n = svc_nit_new();
    if (!n)
        return nullptr;
    for (const tree_node* ch = tree_node_child(node); ch; ch = tree_node_next(ch)) {
        if (tree_node_is(ch, nn::nit_vn)) {
            n->nit_vn = uint8_t(tree_node_int(ch) & 0x1F);
        } else if (tree_node_is(ch, nn::net_id)) {
            n->net_id = uint16_t(tree_node_int(ch));
        } else if (tree_node_is(ch, nn::d_list)) {
            replace_descs(&n->descs, ch);
        } else if (tree_node_is(ch, nn::nit_transponders)) {
            // The new list is gathered before the old one is released. Unlike replace_descs, a
            // repeated nit_transponders node replaces the earlier transports even when it yields
            // none.
            clist_item* list = nullptr;
            svc_list_appender transports(&list);
            for (const tree_node* t = tree_node_child(ch); t; t = tree_node_next(t)) {
                if (!tree_node_is(t, nn::nit_trsp))
                    continue;
                svc_transport* tr = transport_from_node(t);
                if (tr && transports.add(tr) != hek_err::OK)
                    svc_transport_free(tr);
            }
            svc_transports_free(n->transports);
            n->transports = list;
        }
    }
    return n;
}

// The tree carries only the descriptors of a TOT, in step with list_node, so nothing else is
// restored.
svc_tot* tot_from_node(const tree_node* node)
{
    svc_tot* t = svc_tot_new();
    if (!t)
        return nullptr;
    for (const tree_node* ch = tree_node_child(node); ch; ch = tree_node_next(ch)) {
        if (tree_node_is(ch, nn::d_list))
            replace_descs(&t->descs, ch);
    }
    return t;
}

// A pair is checked as a whole before a record is made: both PIDs must be usable and the input
// from 0 to 7, otherwise the result is INVALID_CONTENT and svc_list_from_tree leaves the pair out.
int pidpair_from_node(const tree_node* node, svc_pidpair** out)
{
    *out = nullptr;
    if (!tree_node_is(node, nn::ex_pidpair))
        return hek_err::WRONG_NODE_NAME;
    if (!tree_node_child(node))
        return hek_err::INVALID_CONTENT;
    // The initial in fails the check below, so a pair without that child is refused, while a
    // missing is_runned means enabled and a missing is_pcr means not set.
    int32_t ipid = 0xFFFF, pid = 0xFFFF, in = -1, runned = 1, pcr = 0;
    for (const tree_node* ch = tree_node_child(node); ch; ch = tree_node_next(ch)) {
        const int32_t v = tree_node_int(ch);
        if (tree_node_is(ch, nn::ipid))
            ipid = v;
        else if (tree_node_is(ch, nn::pid))
            pid = v;
        else if (tree_node_is(ch, nn::in))
            in = v;
        else if (tree_node_is(ch, nn::is_runned))
            runned = v != 0;
        else if (tree_node_is(ch, nn::is_pcr))
            pcr = v != 0;
    }
    // Checked before the narrowing to 16 bits, so 65636 is not taken for PID 100. The cast turns a
    // negative number into a huge one, -1 into 4294967295.
    if (!dvb_pid_is_usable(uint32_t(ipid)) || !dvb_pid_is_usable(uint32_t(pid)) || in < 0 || in > 7)
        return hek_err::INVALID_CONTENT;
    svc_pidpair* p = svc_pidpair_new();
    if (!p)
        return hek_err::OUT_OF_MEMORY;
    p->ipid = uint16_t(ipid);
    p->pid = uint16_t(pid);
    p->in = uint8_t(in);
    p->enabled = uint32_t(runned);
    p->is_pcr = uint32_t(pcr);
    *out = p;
    return hek_err::OK;
}

// Collects the pid children in order, each PID once: 100, 100, -1, 200 gives 100 and 200.
// BAD_ARGUMENT means that none was read, and svc_list_from_tree then keeps the list it has.
int expids_from_node(const tree_node* node, clist_item** out)
{
    *out = nullptr;
    bool seen[dvb_pid_count] = {};
    clist_item* list = nullptr;
    svc_list_appender pids(&list);
    for (const tree_node* ch = tree_node_child(node); ch; ch = tree_node_next(ch)) {
        if (!tree_node_is(ch, nn::pid))
            continue;
        const int32_t v = tree_node_int(ch);
        // The range tests must come first because v indexes seen. The null PID itself is accepted.
        if (v < 0 || v > dvb_null_pid || seen[v])
            continue;
        svc_expid* e = svc_expid_new();
        if (!e)
            break;
        e->pid = uint16_t(v);
        if (pids.add(e) != hek_err::OK) {
            svc_expid_free(e);
            break;
        }
        // Marked only once the PID is in the list. A failed allocation ends the loop, but the PIDs
        // gathered so far are still returned.
        seen[v] = true;
    }
    if (!list)
        return hek_err::BAD_ARGUMENT;
    *out = list;
    return hek_err::OK;
}

// Puts a newly read table into its slot and frees the one it replaces with the matching function.
// A null from a reader that could not allocate leaves the slot as it was, so of several nodes for
// one table the last that reads wins.
template <typename T>
void replace_record(T*& slot, T* fresh, int (*free_fn)(T*))
{
    if (!fresh)
        return;
    free_fn(slot);
    slot = fresh;
}

}  // namespace

tree_node* svc_desc_to_node(const svc_desc* d)
{
    if (!d || d->magic != SVC_DESC_MAGIC)
        return nullptr;
    tree_node* node = tree_node_new(nn::desc, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    // Takes the tag, the length byte and the data as one run of bytes starting at tag, so these
    // must stay adjacent and in this order in svc_desc. A length of 3 gives 5 bytes.
    add_node(out, tree_node_new_hex(nn::raw, &d->tag, d->length + 2u));
    // add_node ignores a null child, but svc_desc_from_node cannot do without raw. As raw is the
    // first child, an empty last means it is missing; the check has to stay ahead of the optional
    // children.
    if (!out.last)
        out.ok = false;
    add_hex_if(out, nn::ipid, d->ipid, dvb_pid_is_usable(d->ipid));
    if (d->in >= 0)
        out.add_int(nn::in, d->in);
    return out.finish();
}

svc_desc* svc_desc_from_node(const tree_node* node)
{
    if (!tree_node_is(node, nn::desc))
        return nullptr;
    // Room for the largest descriptor: two header bytes and 255 of data.
    uint8_t raw[257];
    size_t raw_len = 0;
    int32_t in = -1;
    int32_t ipid = dvb_null_pid;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, nn::raw)) {
            uint8_t buf[257];
            // Read into a separate buffer, so a malformed raw node does not spoil a good one found
            // before it.
            const size_t n = tree_node_bytes(c, buf, sizeof buf);
            // The length byte must agree with the bytes present: 4 bytes pass only when the second
            // is 2. Testing n first keeps buf[1] from being used before it is filled.
            if (n >= 2 && n == size_t(buf[1]) + 2) {
                std::memcpy(raw, buf, n);
                raw_len = n;
            }
        } else if (tree_node_is(c, nn::in)) {
            in = tree_node_int(c);
        } else if (tree_node_is(c, nn::ipid)) {
            ipid = tree_node_int(c);
        }
    }
    if (raw_len == 0)
        return nullptr;
    svc_desc* d = nullptr;
    if (svc_desc_new(raw[0], raw[1], &d) != hek_err::OK)
        return nullptr;
    // The length given to svc_desc_new is raw[1], already matched to the bytes held, so the copy
    // starts behind the two header bytes and stays within them.
    std::memcpy(d->data, raw + 2, d->length);
    if (in >= 0)
        d->in = in;
    if (dvb_pid_is_usable(uint32_t(ipid)))
        d->ipid = uint16_t(ipid);
    return d;
}

tree_node* svc_list_to_tree(const svc_list* list)
{
    if (!list || list->magic != SVC_LIST_MAGIC)
        return nullptr;
    return list_node(list);
}

int svc_list_from_tree(const tree_node* node, svc_list** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!tree_node_is(node, nn::servs))
        return hek_err::WRONG_NODE_NAME;
    svc_list* l = svc_list_new(0, 0, nullptr);
    if (!l)
        return hek_err::SVC_NOT_MADE;
    // One appender for each list, since services and pairs may come mixed in the tree. Both write
    // straight into l, which owns what was added.
    svc_list_appender services(&l->services);
    svc_list_appender pidpairs(&l->pidpairs);
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, nn::pat_vn)) {
            l->pat_vn = uint8_t(tree_node_int(c));
        } else if (tree_node_is(c, nn::sdt_vn)) {
            l->sdt_vn = uint8_t(tree_node_int(c));
        } else if (tree_node_is(c, nn::ts_id)) {
            l->ts_id = uint16_t(tree_node_int(c));
        } else if (tree_node_is(c, nn::org_net_id)) {
            l->org_net_id = uint16_t(tree_node_int(c));
        } else if (tree_node_is(c, nn::serv)) {
            svc_service* s = nullptr;
            if (service_from_node(c, &s) == hek_err::OK &&
                services.add(s) != hek_err::OK)
                svc_service_free(s);
        } else if (tree_node_is(c, nn::cat_table)) {
            replace_record(l->cat, cat_from_node(c), svc_cat_free);
        } else if (tree_node_is(c, nn::nit_actual)) {
            replace_record(l->nit_actual, nit_from_node(c), svc_nit_free);
        } else if (tree_node_is(c, nn::nit_other)) {
            replace_record(l->nit_other, nit_from_node(c), svc_nit_free);
        } else if (tree_node_is(c, nn::tot)) {
            replace_record(l->tot, tot_from_node(c), svc_tot_free);
        } else if (tree_node_is(c, nn::ex_pidpair)) {
            svc_pidpair* p = nullptr;
            if (pidpair_from_node(c, &p) == hek_err::OK &&
                pidpairs.add(p) != hek_err::OK)
                svc_pidpair_free(p);
        } else if (tree_node_is(c, nn::ex_pids)) {
            // A further ex_pids node replaces the earlier PIDs as a whole, and only when at least
            // one was read from it.
            clist_item* e = nullptr;
            if (expids_from_node(c, &e) == hek_err::OK) {
                svc_expids_free(l->expids);
                l->expids = e;
            }
        }
    }
    *out = l;
    return hek_err::OK;
}

uint8_t* svc_list_to_gzip(const svc_list* list, size_t* length)
{
    if (length)
        *length = 0;
    tree_node* tree = svc_list_to_tree(list);
    if (!tree)
        return nullptr;
    size_t len = 0;
    int code = 0;
    uint8_t* buf = tree_to_gzip(tree, TREE_WRITE_CRLF | TREE_WRITE_BOM, &len, &code);
    tree_free(tree);
    // tree_to_gzip can return a buffer together with an error code, as when a value was cut.
    // tree_save_file keeps such output; here it is dropped, so the caller gets the full list or
    // null.
    if (buf && code != hek_err::OK) {
        std::free(buf);
        buf = nullptr;
        len = 0;
    }
    if (length)
        *length = len;
    return buf;
}

int svc_list_from_gzip(const void* data, size_t length, svc_list** out)
{
    if (!out)
        return hek_err::BAD_ARGUMENT;
    *out = nullptr;
    if (!data || length == 0)
        return hek_err::BAD_ARGUMENT;
    tree_node* tree = nullptr;
    int rc = tree_from_gzip(data, length, &tree);
    if (rc != hek_err::OK)
        return rc;
    // A second pointer does the walking, since tree has to keep the first top-level node for
    // tree_free.
    const tree_node* servs = tree;
    while (servs && !tree_node_is(servs, nn::servs))
        servs = tree_node_next(servs);
    rc = servs ? svc_list_from_tree(servs, out) : hek_err::SVC_NO_SERVS;
    tree_free(tree);
    // Ties OK to a list, so a caller can use *out after OK without a test of its own.
    if (rc == hek_err::OK && !*out)
        rc = hek_err::SVC_NOT_MADE;
    return rc;
}

QByteArray svc_scan_node_name(int input)
{
    return QByteArrayLiteral("scan_") + QByteArray::number(input);
}

int svc_scan_node_input(const char* name)
{
    static constexpr char prefix[] = "scan_";
    if (!name || std::strncmp(name, prefix, sizeof prefix - 1) != 0)
        return -1;
    // sizeof counts the closing NUL, hence the minus 1: the prefix has 5 characters, and in
    // scan_12 the digits start at index 5.
    const char* digits = name + sizeof prefix - 1;
    if (!*digits)
        return -1;
    // toInt would take a sign too, so scan_+3 has to be refused here. Leading zeros pass: scan_03
    // gives 3, although svc_scan_node_name writes scan_3.
    for (const char* c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            return -1;
    bool ok = false;
    const int input = QByteArray(digits).toInt(&ok, 10);
    return ok ? input : -1;
}
