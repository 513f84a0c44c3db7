/*
 * Maps a descriptor tag to its class and description, and judges whether a tag belongs in a table.
 * Type records sit in a shared registry that is filled on first look-up and closed to additions
 * from then on. Creation, descriptions and payload checks all go through that look-up, with
 * plain-bytes objects standing in for tags that have no class. Admissibility does not use the
 * registry: it reads fixed tag lists turned into bit sets, one pair per context.
 */
#include "dvb/desc/txdvb_desc_registry.h"

#include <bitset>

#include "core/dvb_tag.h"
#include "dvb/desc/tags/txdvb_desc_tags.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_tag_registry.h"

namespace {

using tag_set = std::bitset<256>;

// The tags that belong in each table (EN 300 468, with the user-defined 0x83 in the NIT).
const uint8_t kPmtTags[] = {0x09, 0x0A, 0x45, 0x46, 0x51, 0x52, 0x56, 0x59, 0x5F,
                            0x60, 0x66, 0x6A, 0x6B, 0x6F, 0x70, 0x74, 0x78};
const uint8_t kCatTags[] = {0x09};
const uint8_t kNitTags[] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x4A, 0x5A, 0x5B,
                            0x5F, 0x62, 0x6C, 0x6D, 0x73, 0x77, 0x83};
const uint8_t kSdtTags[] = {0x42, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x51, 0x53,
                            0x57, 0x5D, 0x5F, 0x64, 0x6E, 0x71, 0x72, 0x73};
const uint8_t kTotTags[] = {0x58, 0x7D, 0x7F};

// The DVB range whose unlisted tags are meant for other tables.
constexpr int kDvbFirst = 0x40;
// Listed tags outside this range, such as 0x83 or 0x7F, are not refused in other tables; they give
// no information there.
constexpr int kDvbLast = 0x78;

// The position here is the slot in all_context_sets, so the order must match its listed array.
// Both PMT contexts use the same tag list.
constexpr int kContexts[] = {txdvb_ctx_pmt_program, txdvb_ctx_pmt_es, txdvb_ctx_cat,
                             txdvb_ctx_nit,         txdvb_ctx_sdt,    txdvb_ctx_tot};

// A tag in neither set yields txdvb_desc_no_information.
struct context_sets
{
    tag_set listed;
    tag_set excluded;
};

txdvb_tag_registry<txdvb_desc_type>& reg()
{
    // Constructing the registry only stores the list function. It runs at the first find or build,
    // which leaves time for earlier additions.
    static txdvb_tag_registry<txdvb_desc_type> r(txdvb_desc_register_builtin_tags);
    return r;
}

int context_slot(int context)
{
    // Only an exact single context matches; 0 or a combination such as 3 gives -1.
    for (int i = 0; i < 6; ++i)
        if (kContexts[i] == context)
            return i;
    return -1;
}

template <size_t N>
tag_set set_of(const uint8_t (&tags)[N])
{
    tag_set s;
    for (uint8_t t : tags)
        s.set(t);
    return s;
}

struct all_context_sets
{
    context_sets sets[6];
    all_context_sets()
    {
        const tag_set listed[6] = {set_of(kPmtTags), set_of(kPmtTags), set_of(kCatTags),
                                   set_of(kNitTags), set_of(kSdtTags), set_of(kTotTags)};
        for (int i = 0; i < 6; ++i) {
            sets[i].listed = listed[i];
            sets[i].excluded.reset();
            // The CAT holds CA descriptors only; nothing else is known to be wrong there.
            if (kContexts[i] == txdvb_ctx_cat)
                continue;
            // For example, 0x48 is in range but not in the NIT list, so it is excluded there.
            for (int t = kDvbFirst; t <= kDvbLast; ++t)
                if (!listed[i].test(size_t(t)))
                    sets[i].excluded.set(size_t(t));
        }
    }
};

const all_context_sets& context_tag_sets()
{
    static const all_context_sets sets;
    return sets;
}

const txdvb_desc_type* find(uint8_t tag)
{
    return reg().find(tag);
}

}  // namespace

bool txdvb_desc_register(uint8_t tag, const txdvb_desc_type& type)
{
    if (!type.create || !type.description)
        return false;
    // A tag already added is refused and keeps its first record, so an addition made before the
    // built-in list runs wins over it.
    return reg().add(tag, type);
}

void txdvb_desc_context_sets_build()
{
    reg().build();
    context_tag_sets();
}

txdvb_desc* txdvb_desc_create(uint8_t tag)
{
    if (const txdvb_desc_type* type = find(tag)) {
        // A create function that returns null falls through to the plain object below, which keeps
        // the result non-null.
        if (txdvb_desc* desc = type->create()) {
            desc->set_defaults();
            return desc;
        }
    }
    const uint8_t raw[2] = {tag, 0};
    auto* desc = new txdvb_common_desc(raw, 2, txdvb_ctx_none, 1, txdvb_pid_ref());
    desc->set_defaults();
    return desc;
}

bool txdvb_desc_is_registered(uint8_t tag)
{
    return find(tag) != nullptr;
}

bool txdvb_desc_has_description(uint8_t tag)
{
    const txdvb_desc_type* type = find(tag);
    return type && type->description;
}

QString txdvb_desc_description(uint8_t tag)
{
    const txdvb_desc_type* type = find(tag);
    if (!type || !type->description)
        return {};
    return QStringLiteral("<p align=\"left\">%1</p>").arg(type->description());
}

bool txdvb_desc_check_payload(uint8_t tag, const uint8_t* data, int length, QString* error)
{
    if (error)
        error->clear();
    // An oversized payload fails with the error text left empty.
    if (length > txdvb_desc::max_payload)
        return false;
    if (!data || length <= 0) {
        data = nullptr;
        length = 0;
    }
    if (!find(tag))
        return true;
    txdvb_desc* desc = txdvb_desc_create(tag);
    QString local;
    // A registered tag can still yield a plain object when its create function returns null; that
    // one accepts the payload unchecked.
    const bool ok = !desc->is_native() || desc->check(data, length, error ? error : &local);
    delete desc;
    return ok;
}

int txdvb_desc_tag_admissible(uint8_t tag, int context)
{
    // The forbidden tag is refused before the context is looked at, so even an unknown context
    // gives this answer.
    if (tag == dvb_tag::forbidden)
        return txdvb_desc_not_allowed;
    const int slot = context_slot(context);
    if (slot < 0)
        return txdvb_desc_no_information;
    const context_sets& s = context_tag_sets().sets[slot];
    if (s.listed.test(tag))
        return txdvb_desc_listed;
    if (s.excluded.test(tag))
        return txdvb_desc_not_allowed;
    return txdvb_desc_no_information;
}
