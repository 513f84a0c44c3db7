#pragma once

#include <QMap>
#include <QString>

#include <cstdint>

struct tree_node;
struct svc_list;

// Programme-list files "*.spr": the inputs' scanned service lists and the output configuration
// of a services page, as a compressed tree-text file rooted at "export_services".

// The file dialogs' filter.
QString servicesFileFilter();

// A new "hek_version" node: the program's version as "0x%08X" of major << 16 | minor << 8 |
// build; the caller owns it.
tree_node* programme_file_version_node();

// Builds the file's tree and saves it.
class ServicesExport
{
public:
    // `deviceKey`: the type key of the device whose page writes the file.
    explicit ServicesExport(const char* deviceKey);
    ~ServicesExport();
    ServicesExport(const ServicesExport&) = delete;
    ServicesExport& operator=(const ServicesExport&) = delete;

    // Takes the node (and the siblings after it) over. Kind 0 is an input's scanned list and is
    // renamed "scan_<input>"; other kinds keep their names.
    void addNode(int kind, int input, tree_node* node);
    void appendNode(tree_node* node);
    // 0, or the code of the failed save with its text in *error. hek_err::TREE_TEXT_CUT: saved,
    // but a value longer than 4096 bytes was cut (the text says so).
    int save(const QString& path, QString* error = nullptr) const;

    const tree_node* root() const { return m_root; }

private:
    tree_node* m_root = nullptr;
    tree_node* m_last = nullptr;
};

// Loads a file and splits it into the inputs' service lists and the output node.
class ServicesImport
{
public:
    ServicesImport() = default;
    ~ServicesImport();
    ServicesImport(const ServicesImport&) = delete;
    ServicesImport& operator=(const ServicesImport&) = delete;

    // Drops what an earlier load held. 0 for a programme list; the file's own code and text for
    // a file that does not load; BAD_DATA_FORMAT for a tree of another kind.
    int load(const QString& path, QString* error = nullptr);

    QString device() const { return m_device; }
    // The file loaded, but a value longer than 4096 bytes in it was cut.
    bool cut() const { return m_cut; }
    // Input number (as written in the file, not range-checked) -> list, owned by the reader.
    const QMap<int32_t, svc_list*>& inputLists() const { return m_lists; }
    // The last "out_services" node of the file, owned by the reader; null when none.
    tree_node* outputNode() const { return m_output; }
    void clearLists();

private:
    void readTree();

    tree_node* m_root = nullptr;
    tree_node* m_output = nullptr;
    QString m_device;
    bool m_cut = false;
    QMap<int32_t, svc_list*> m_lists;
};
