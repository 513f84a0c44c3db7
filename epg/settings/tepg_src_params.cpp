/*
 * Remembers links and load options for each source file and turns them into tree nodes and back.
 * Entries are keyed by the file name with its digits masked, so lookups, additions and reading all
 * go through filePattern. The vector keeps the order in which entries were added, which decides
 * what is dropped when it is full. last_file is kept apart from the entries and holds the whole
 * path.
 */
#include "epg/settings/tepg_src_params.h"

#include "core/common_ops.h"
#include "core/tree_text.h"
#include "core/tree_values.h"

#include <algorithm>

namespace Epg {

namespace {

namespace names {
constexpr char last_file[] = "last_file";
constexpr char file[] = "file";
constexpr char load_opt[] = "load_opt";
constexpr char prgs_links[] = "prgs_links";
constexpr char num_links[] = "num_links";
constexpr char link[] = "link";
constexpr char pn[] = "pn";
constexpr char id[] = "id";
}  // namespace names

// Compares with the masked form of the placeholder because stored names are masked as well.
bool usable_pattern(const QString& pattern)
{
    return !pattern.isEmpty() &&
           pattern != tepg_file_link::filePattern(QString::fromLatin1(tepg_src_params::no_file_name));
}

}  // namespace

QString tepg_file_link::filePattern(const QString& path)
{
    QString name = file_name_of_path(path);
    // Each digit is replaced singly, so tv12.xml and tv47.xml share tvDD.xml, while tv9.xml gives
    // tvD.xml and has its own entry. Masking a pattern again changes nothing, so fromNode can pass
    // stored patterns through here.
    for (QChar& c : name)
        if (c >= u'0' && c <= u'9')
            c = QLatin1Char('D');
    return name;
}

void tepg_file_link::reset()
{
    m_file.clear();
    programme_links.clear();
    extra_links.clear();
    load_options.reset();
}

tree_node* tepg_file_link::toNode() const
{
    if (m_file.isEmpty())
        return nullptr;
    tree_node* node = tree_node_new(node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    out.add(names::file, m_file);
    out.add_node(load_options.toNode(names::load_opt));
    // Checked first so that a map holding only empty texts does not produce an empty list node.
    const bool any_link = std::any_of(programme_links.cbegin(), programme_links.cend(),
                                      [](const QString& t) { return !t.isEmpty(); });
    if (any_link) {
        tree_child_appender links{tree_node_new(names::prgs_links, nullptr)};
        for (auto it = programme_links.cbegin(); it != programme_links.cend(); ++it) {
            if (it.value().isEmpty())
                continue;
            tree_child_appender pair{tree_node_new(names::link, nullptr)};
            pair.add_int(names::pn, it.key());
            pair.add(names::id, it.value());
            tree_node* made = pair.finish();
            // A link that cannot be made marks the list as failed, and a failed list marks the
            // whole entry below, so the loss is not passed over.
            if (!made)
                links.ok = false;
            links.add_node(made);
        }
        tree_node* made = links.finish();
        if (!made)
            out.ok = false;
        out.add_node(made);
    }
    // Collected before the list node is made, so there is no empty list when no extra link yields
    // a node. An extra link without a node is skipped and does not fail the entry.
    QList<tree_node*> extras;
    for (const tepg_link& l : extra_links)
        if (tree_node* made = l.toNode())
            extras.append(made);
    if (!extras.isEmpty()) {
        tree_child_appender list{tree_node_new(names::num_links, nullptr)};
        for (tree_node* made : extras)
            list.add_node(made);
        tree_node* made = list.finish();
        if (!made)
            out.ok = false;
        out.add_node(made);
    }
    return out.finish();
}

bool tepg_file_link::fromNode(const tree_node* node)
{
    reset();
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, names::file)) {
            m_file = filePattern(QString::fromUtf8(tree_node_value(c)));
        } else if (tree_node_is(c, names::load_opt)) {
            load_options.fromNode(c);
        } else if (tree_node_is(c, names::prgs_links)) {
            programme_links.clear();
            for (const tree_node* l = tree_node_child(c); l; l = tree_node_next(l)) {
                if (!tree_node_is(l, names::link))
                    continue;
                int number = 0;
                QString text;
                for (const tree_node* f = tree_node_child(l); f; f = tree_node_next(f)) {
                    if (tree_node_is(f, names::pn)) {
                        const int v = tree_node_int(f);
                        // 0 means no number was found. A pn of 0 or 70000 is ignored, and the link
                        // is then dropped below.
                        if (v >= 1 && v <= 65535)
                            number = v;
                    } else if (tree_node_is(f, names::id)) {
                        text = QString::fromUtf8(tree_node_value(f));
                    }
                }
                // Needs both number and text; a later link with the same number replaces the
                // earlier one.
                if (number != 0 && !text.isEmpty())
                    programme_links.insert(uint16_t(number), text);
            }
        } else if (tree_node_is(c, names::num_links)) {
            extra_links.clear();
            for (const tree_node* l = tree_node_child(c); l; l = tree_node_next(l)) {
                if (!tree_node_is(l, names::link))
                    continue;
                tepg_link record;
                if (record.fromNode(l))
                    extra_links.append(record);
            }
        }
    }
    // Checked after all children are read, since the file child may stand anywhere in the node.
    if (!usable_pattern(m_file)) {
        reset();
        return false;
    }
    return true;
}

QString tepg_src_params::patternOf(const QString& path)
{
    // An empty path gets the placeholder's pattern, so settings made with no file chosen have an
    // entry of their own.
    return tepg_file_link::filePattern(path.isEmpty() ? QString::fromLatin1(no_file_name) : path);
}

void tepg_src_params::clear()
{
    last_file.clear();
    m_entries.clear();
}

tree_node* tepg_src_params::toNode(const char* name) const
{
    if (m_entries.empty() && last_file.isEmpty())
        return nullptr;
    tree_node* node = tree_node_new(name && *name ? name : default_node_name, nullptr);
    if (!node)
        return nullptr;
    tree_child_appender out{node};
    if (!last_file.isEmpty())
        out.add(names::last_file, last_file);
    int written = 0;
    for (const auto& entry : m_entries) {
        // Only written entries count towards the limit; those with an empty pattern are passed
        // over.
        if (written == max_entries)
            break;
        if (entry->file().isEmpty())
            continue;
        out.add_node(entry->toNode());
        ++written;
    }
    return out.finish();
}

void tepg_src_params::fromNode(const tree_node* node)
{
    clear();
    entry_list read;
    for (const tree_node* c = tree_node_child(node); c; c = tree_node_next(c)) {
        if (tree_node_is(c, names::last_file)) {
            last_file = QString::fromUtf8(tree_node_value(c));
        } else if (tree_node_is(c, tepg_file_link::node_name)) {
            auto entry = std::make_unique<tepg_file_link>();
            if (entry->fromNode(c))
                read.push_back(std::move(entry));
        }
    }
    for (auto& entry : read) {
        const QString& pattern = entry->file();
        // Among entries with the same pattern the first one read is kept.
        if (!usable_pattern(pattern) || std::any_of(m_entries.begin(), m_entries.end(), [&](const auto& kept) {
                return kept->file() == pattern;
            }))
            continue;
        m_entries.push_back(std::move(entry));
    }
}

tepg_src_params::entry_list::const_iterator tepg_src_params::find(const QString& path) const
{
    // Unlike entryFor, an empty path finds nothing here, even when the placeholder's entry exists.
    if (path.isEmpty())
        return m_entries.end();
    const QString pattern = patternOf(path);
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const auto& e) { return e->file() == pattern; });
}

// Returns the entry for the path's pattern, adding one if needed. The reference outlives growth of
// the vector, as entries sit behind unique_ptr, but not the removal of its entry by a later call
// or clear().
tepg_file_link& tepg_src_params::entryFor(const QString& path)
{
    const QString pattern = patternOf(path);
    for (auto& e : m_entries)
        if (e->file() == pattern)
            return *e;
    // With ten entries held, an eleventh pattern pushes out the front one. Finding an entry does
    // not move it, so age counts from when it was added, not from its last use.
    if (m_entries.size() >= size_t(max_entries))
        m_entries.erase(m_entries.begin());
    m_entries.push_back(std::make_unique<tepg_file_link>(pattern));
    return *m_entries.back();
}

void tepg_src_params::loadOptionsFor(const QString& path, tepg_load_options* out) const
{
    // A path without an entry gets default options, so the caller's old values never remain.
    const auto it = find(path);
    *out = it == m_entries.end() ? tepg_load_options() : (*it)->load_options;
}

void tepg_src_params::setLoadOptions(const QString& path, const tepg_load_options& options)
{
    // The options are shared by all files of the pattern, while last_file names this one exactly.
    entryFor(path).load_options = options;
    last_file = path;
}

}  // namespace Epg
