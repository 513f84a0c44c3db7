/*
 * Keeps the EPG broadcast parameters in range and converts them to and from a tree node. Reading
 * starts from the defaults, lets named children overwrite them and normalises last, so the record
 * ends in range whatever the node held. Writing does no range check, so a caller with unchecked
 * values should normalise first. The last two functions judge what a device reports: its version
 * and its eleven property words.
 */
#include "device/commands/epg_params.h"

#include <QByteArray>
#include <cstring>

#include "core/tree_text.h"

void epg_runned_params_default(epg_runned_params* p)
{
    if (!p)
        return;
    // Near schedule of 2 x 4 = 8 days, no far one, and periods of 0.5, 8 and 20 seconds. The
    // normaliser accepts all these values and falls back to the same periods.
    p->flags = 1;
    p->sh_near4_d = 2;
    p->sh_far4_d = 0;
    p->pf_t = 500;
    p->sh_near_t = 8000;
    p->sh_far_t = 20000;
    p->sh_trunc_mode = 0;
}

void epg_runned_params_normalize(epg_runned_params* p)
{
    if (!p)
        return;
    // A period out of range returns to its default instead of the nearest limit: 2001 becomes 500,
    // not 2000.
    if (p->pf_t < 50 || p->pf_t > 2000)
        p->pf_t = 500;
    if (p->sh_near_t < 1000 || p->sh_near_t > 10000)
        p->sh_near_t = 8000;
    if (p->sh_far_t < 1000 || p->sh_far_t > 30000)
        p->sh_far_t = 20000;
    // The far schedule follows the near one, so without a near part there is no far part.
    if (p->sh_near4_d == 0) {
        p->sh_far4_d = 0;
    } else {
        // Both counts are capped before they are added, or the unsigned sum could wrap: 16 +
        // 0xFFFFFFFF gives 15 and would pass the test below.
        if (p->sh_near4_d > 16)
            p->sh_near4_d = 16;
        if (p->sh_far4_d > 16)
            p->sh_far4_d = 16;
        // Together they may span 16 units, 64 days, and the near part wins: near 10 and far 9
        // become 10 and 6.
        if (p->sh_near4_d + p->sh_far4_d > 16)
            p->sh_far4_d = 16 - p->sh_near4_d;
    }
    if (int32_t(p->sh_trunc_mode) < 0 || int32_t(p->sh_trunc_mode) > 1)
        p->sh_trunc_mode = 0;
}

tree_node* epg_runned_params_to_node(const epg_runned_params* p)
{
    tree_node* node = tree_node_new(EPG_RUNNED_PARAMS_NODE, nullptr);
    if (!node || !p)
        return node;
    // Children in this order: a chain grown at its end.
    tree_node* last = nullptr;
    // The first field becomes a child and later ones follow it as siblings. If a node cannot be
    // made, last stays where it is and the next field continues the chain from there.
    const auto put = [node, &last](const char* name, uint32_t v) {
        const QByteArray text = QByteArray::number(v);
        tree_node* n = last ? tree_node_new_next(last, name, text.constData())
                            : tree_node_new_child(node, name, text.constData());
        if (n)
            last = n;
    };
    put("flags", p->flags == 1 ? 1 : 0);
    put("pf_t", p->pf_t);
    put("sh_near_t", p->sh_near_t);
    put("sh_far_t", p->sh_far_t);
    put("sh_near4_d", p->sh_near4_d);
    put("sh_far4_d", p->sh_far4_d);
    put("sh_trunc_mode", p->sh_trunc_mode);
    return node;
}

void epg_runned_params_from_node(const tree_node* node, epg_runned_params* p)
{
    if (!p)
        return;
    epg_runned_params_default(p);
    if (!node)
        return;
    // Unknown names are skipped, missing ones keep their defaults, and of repeated ones the last
    // counts.
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        const char* name = tree_node_name(c);
        if (!name)
            continue;
        // A negative number becomes a large unsigned one: -1 for pf_t turns into 4294967295, which
        // the normaliser sets back to 500.
        const uint32_t v = uint32_t(tree_node_int(c));
        if (!strcmp(name, "flags"))
            p->flags = v & 1;
        else if (!strcmp(name, "pf_t"))
            p->pf_t = v;
        else if (!strcmp(name, "sh_near_t"))
            p->sh_near_t = v;
        else if (!strcmp(name, "sh_far_t"))
            p->sh_far_t = v;
        else if (!strcmp(name, "sh_near4_d"))
            p->sh_near4_d = v;
        else if (!strcmp(name, "sh_far4_d"))
            p->sh_far4_d = v;
        else if (!strcmp(name, "sh_trunc_mode"))
            p->sh_trunc_mode = v == 1 ? 1 : 0;
    }
    epg_runned_params_normalize(p);
}

bool epg_version_compatible(uint32_t version)
{
    // The low byte is free to differ: 0x000200FF is compatible with 0x00020001, 0x00020100 is not.
    return (version >> 8) == (EPG_SYSTEM_VERSION >> 8);
}

namespace Epg {

bool tepg_device_info::isValid() const
{
    const auto within = [](uint32_t v, uint32_t lo, uint32_t hi) { return v >= lo && v <= hi; };
    // Words 0, 1 and 3 are not tested. The ranges include both ends, while the strict comparisons
    // make the smallest accepted values 0x10000, 0x10000, 0x8000 and 16 for words 4 to 7. A
    // cleared record is not valid, as its word 2 is zero.
    return words[2] != 0 && words[4] > 0xFFFF && words[5] > 0xFFFF && words[6] > 0x7FFF
           && words[7] > 15 && within(words[8], 10, 2000) && within(words[9], 10, 10000)
           && within(words[10], 10, 30000);
}

}  // namespace Epg
