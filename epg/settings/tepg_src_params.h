#pragma once

#include "epg/model/tepg_records.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct tree_node;

namespace Epg {

// What the operator set for one source-file pattern: the links of the output programmes to the
// file's channels, the extra programmes, and the load options.
struct tepg_file_link
{
    static constexpr const char* node_name = "file_link";

    tepg_file_link() = default;
    explicit tepg_file_link(const QString& pattern) : m_file(pattern) {}

    void reset();
    const QString& file() const { return m_file; }
    // None when the pattern is empty.
    tree_node* toNode() const;
    // True when the node gives a usable pattern; otherwise the entry is reset.
    bool fromNode(const tree_node* node);

    // The file name of a path with every digit masked, so a daily file finds yesterday's entry.
    static QString filePattern(const QString& path);

    QMap<uint16_t, QString> programme_links;
    QList<tepg_link> extra_links;
    tepg_load_options load_options;

private:
    QString m_file;
};

// The EPG page's memory of its source files: the last file loaded and, per file pattern, what
// was set for it; at most ten patterns are kept as files are opened, the oldest dropped first.
class tepg_src_params
{
public:
    static constexpr const char* default_node_name = "epg_params_v2";
    static constexpr int max_entries = 10;
    // Stands for no file; its entry is written, never read back.
    static constexpr const char* no_file_name = "<no EPG file>";

    using entry_list = std::vector<std::unique_ptr<tepg_file_link>>;

    void clear();
    // None when there is neither an entry nor a last file.
    tree_node* toNode(const char* name = nullptr) const;
    void fromNode(const tree_node* node);

    entry_list::const_iterator find(const QString& path) const;
    bool contains(const QString& path) const { return find(path) != m_entries.end(); }
    tepg_file_link& entryFor(const QString& path);
    void loadOptionsFor(const QString& path, tepg_load_options* out) const;
    void setLoadOptions(const QString& path, const tepg_load_options& options);

    const entry_list& entries() const { return m_entries; }
    entry_list::const_iterator end() const { return m_entries.end(); }

    QString last_file;

private:
    static QString patternOf(const QString& path);

    entry_list m_entries;
};

}  // namespace Epg
