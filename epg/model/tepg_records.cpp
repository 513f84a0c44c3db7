/*
 * Converts the load options, the day selection and a programme link to named tree nodes and back.
 * Writers build a node and append one leaf per stored value; readers first reset the record, then
 * walk the children in whatever order they come, so a missing leaf means the default and an
 * unknown one is skipped. Numbers from the tree are range-checked, except a link's output. Writers
 * and readers share the leaf names below, so changing one makes values stored under the old name
 * read as defaults.
 */
#include "epg/model/tepg_records.h"

#include "core/dvb_pid.h"
#include "core/tree_text.h"
#include "core/tree_values.h"
#include "dvb/iso/iso_codes.h"
#include "dvb/iso/tiso_tables.h"
#include "epg/model/tepg_base.h"

#include <cstring>

namespace Epg {

namespace {

// A null and an empty name both select the fallback.
const char* node_name_or(const char* name, const char* fallback)
{
    return name && *name ? name : fallback;
}

// The leaves of the load options, the day selection and a link.
namespace names {
constexpr char lang_flags[] = "lang_flags";
constexpr char flags[] = "flags";
constexpr char def_lang[] = "def_lang";
constexpr char tms[] = "tms";
constexpr char sms[] = "sms";
constexpr char ams[] = "ams";
constexpr char n_days[] = "n_days";
constexpr char un[] = "un";
constexpr char id[] = "id";
constexpr char out[] = "out";
constexpr char pid[] = "pid";
constexpr char pn[] = "pn";
constexpr char is_actual[] = "is_actual";
constexpr char ts_id[] = "ts_id";
constexpr char org_net_id[] = "org_net_id";
}  // namespace names

uint32_t rus()
{
    return iso639_code_parse3("rus");
}

// The lookup reports success through its flag; the name it returns is not needed here.
bool known_language(uint32_t code)
{
    bool found = false;
    tiso_639::name_by_code(code, &found);
    return found;
}

}  // namespace

// -- load options ---------------------------------------------------------------------------

tepg_load_options::tepg_load_options()
    : default_language(rus())
{
}

// Fields are checked independently, so one bad value does not discard the others. A bad value goes
// back to the default, not to the nearest bound: a title limit of 5 becomes 250, not 10.
void tepg_load_options::validate()
{
    const tepg_load_options d;
    if (!known_language(default_language))
        default_language = d.default_language;
    if (title_limit < 10 || title_limit > 250)
        title_limit = d.title_limit;
    if (sub_title_limit < 10 || sub_title_limit > 250)
        sub_title_limit = d.sub_title_limit;
    if (annotation_limit < 10 || annotation_limit > 4000)
        annotation_limit = d.annotation_limit;
    if (language_mode != 0 && language_mode != 1)
        language_mode = d.language_mode;
}

tree_node* tepg_load_options::toNode(const char* name) const
{
    tree_node* node = tree_node_new(node_name_or(name, default_node_name), nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add_int(names::lang_flags, language_mode);
    // One bit per switch: with the defaults, ignore_incorrect and automatic_durations give 1 | 2 =
    // 3. The reader tests the same bits.
    out.add_int(names::flags, (ignore_incorrect ? 1 : 0) | (automatic_durations ? 2 : 0) |
                                  (skip_sub_titles ? 4 : 0) | (skip_annotations ? 8 : 0));
    char letters[4];
    out.add(names::def_lang, iso639_code_to_chars(default_language, letters));
    out.add_int(names::tms, title_limit);
    out.add_int(names::sms, sub_title_limit);
    out.add_int(names::ams, annotation_limit);
    return out.finish();
}

void tepg_load_options::fromNode(const tree_node* node)
{
    reset();
    if (!node)
        return;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, names::lang_flags)) {
            const int v = tree_node_int(c);
            if (v == 0 || v == 1)
                language_mode = v;
        } else if (tree_node_is(c, names::flags)) {
            // This leaf sets all four switches at once, so a stored 0 also turns off the two that
            // are on by default.
            const int v = tree_node_int(c);
            ignore_incorrect = v & 1;
            automatic_durations = v & 2;
            skip_sub_titles = v & 4;
            skip_annotations = v & 8;
        } else if (tree_node_is(c, names::def_lang)) {
            const char* text = tree_node_value(c);
            // Text of any other length leaves the default language; a three-letter code that is
            // not known is replaced by validate() below.
            if (std::strlen(text) == 3)
                default_language = iso639_code_parse3(text);
        } else if (tree_node_is(c, names::tms)) {
            // A negative number wraps to a huge unsigned one, so validate() sees it as above the
            // maximum: -1 becomes 4294967295 and then 250.
            title_limit = uint32_t(tree_node_int(c));
        } else if (tree_node_is(c, names::sms)) {
            sub_title_limit = uint32_t(tree_node_int(c));
        } else if (tree_node_is(c, names::ams)) {
            annotation_limit = uint32_t(tree_node_int(c));
        }
    }
    // Has to come after the loop, since the limits and the language are stored unchecked until
    // here.
    validate();
}

// -- selection ------------------------------------------------------------------------------

tepg_select_params::tepg_select_params()
    : start(tepg_base::current_time(true, 0))
{
}

// The start is left out; reading a node sets it to the current time through reset().
tree_node* tepg_select_params::toNode(const char* name) const
{
    tree_node* node = tree_node_new(node_name_or(name, default_node_name), nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    // The selection switch is bit 4, and the reader ignores the other bits.
    out.add_int(names::flags, selection_on ? 4 : 0);
    out.add_int(names::n_days, n_days);
    return out.finish();
}

void tepg_select_params::fromNode(const tree_node* node)
{
    reset();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, names::flags))
            selection_on = tree_node_int(c) & 4;
        else if (tree_node_is(c, names::n_days))
            n_days = tree_node_int(c);
    }
    // The unsigned comparison catches negatives too: -1 and 100 both become 64, while 0 stays 0.
    if (uint32_t(n_days) > uint32_t(max_days))
        n_days = max_days;
}

// -- link -----------------------------------------------------------------------------------

tree_node* tepg_link::toNode() const
{
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add(names::un, programme_name);
    // From here on a leaf is written only when its value differs from the field's default, which
    // fromNode() restores by resetting first. Changing a default in the struct therefore changes
    // the meaning of nodes already stored. The working field is not written.
    if (!source_channel.isEmpty())
        out.add(names::id, source_channel);
    if (output != -1)
        out.add_int(names::out, output);
    if (pid != SVC_PID_EIT)
        out.add_int(names::pid, pid);
    if (pn != 0)
        out.add_int(names::pn, pn);
    if (!is_actual)
        out.add_flag(names::is_actual, false);
    if (ts_id != 0)
        out.add_int(names::ts_id, ts_id);
    if (org_net_id != 0)
        out.add_int(names::org_net_id, org_net_id);
    return out.finish();
}

bool tepg_link::fromNode(const tree_node* node)
{
    reset();
    if (!tree_node_is(node, node_name))
        return false;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        // Read before the leaf is identified; the two text leaves ignore it. An out-of-range
        // number matches no branch, so the field keeps its default: a ts_id of 70000 leaves 0
        // instead of being cut to 16 bits.
        const int v = tree_node_int(c);
        if (tree_node_is(c, names::un))
            programme_name = QString::fromUtf8(tree_node_value(c));
        else if (tree_node_is(c, names::id))
            source_channel = QString::fromUtf8(tree_node_value(c));
        else if (tree_node_is(c, names::out))
            output = v;
        else if (tree_node_is(c, names::pid) && v >= 0 && dvb_pid_is_usable(v))
            pid = uint16_t(v);
        else if (tree_node_is(c, names::ts_id) && v >= 0 && v <= 65535)
            ts_id = uint16_t(v);
        else if (tree_node_is(c, names::org_net_id) && v >= 0 && v <= 65535)
            org_net_id = uint16_t(v);
        else if (tree_node_is(c, names::pn) && v >= 1 && v <= 65535)
            pn = uint16_t(v);
        else if (tree_node_is(c, names::is_actual))
            is_actual = v != 0;
    }
    return true;
}

}  // namespace Epg
