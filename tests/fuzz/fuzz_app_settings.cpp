// The application settings node as it comes from a settings file: any tree text is read
// without harm, and what the settings then write reads back to the same settings.
#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "app/startup/app_settings.h"
#include "core/tree_text.h"

namespace {

AppSettings* g_settings = nullptr;

std::string settingsText(AppSettings& s)
{
    tree_node* node = s.toNode();
    if (!node)
        abort();
    size_t len = 0;
    char* text = tree_to_text(node, 0, &len);
    tree_free(node);
    std::string out(text ? text : "", text ? len : 0);
    std::free(text);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    FuzzSupport::startApplication(argv);
    g_settings = new AppSettings;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    tree_node* first = nullptr;
    if (tree_parse_text(text.c_str(), &first) != 0 || !first)
        return 0;
    for (const tree_node* n = first; n; n = tree_node_next(n)) {
        g_settings->fromNode(n);
        const std::string once = settingsText(*g_settings);
        tree_node* back = nullptr;
        if (tree_parse_text(once.c_str(), &back) != 0 || !back)
            abort();
        g_settings->fromNode(back);
        tree_free(back);
        if (settingsText(*g_settings) != once)
            abort();
    }
    tree_free(first);
    return 0;
}
