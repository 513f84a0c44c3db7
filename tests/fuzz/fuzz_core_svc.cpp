// The service model's readers of outside input: PSI/SI sections (as received from an input) and
// the "servs" tree form (programme lists from a device or a file). The first byte picks the
// reader. Besides sanitizer findings it checks that what was read builds and reads back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "core/service/svc_image.h"
#include "core/service/svc_sections.h"
#include "core/service/svc_tree.h"
#include "core/tree_text.h"

namespace {

void check_list(const svc_list* list)
{
    // A list read from outside must write, pack and read again.
    size_t len = 0;
    uint8_t* gz = svc_list_to_gzip(list, &len);
    if (gz) {
        svc_list* again = nullptr;
        if (svc_list_from_gzip(gz, len, &again) != 0)
            __builtin_trap();
        svc_list_free(again);
        std::free(gz);
    }
    svc_image* img = nullptr;
    if (svc_list_to_image(list, &img) == 0)
        svc_image_free(img);
}

void sections(const uint8_t* data, size_t size)
{
    svc_tables* t = svc_tables_new();
    t->pat = svc_sections_new(SVC_TID_PAT);
    t->sdt = svc_sections_new(SVC_TID_SDT_ACTUAL);
    t->cat = svc_sections_new(SVC_TID_CAT);
    t->nit_actual = svc_sections_new(SVC_TID_NIT_ACTUAL);
    svc_list* direct = svc_list_new(0, 0, nullptr);
    // Sections one behind the other, each its own length.
    while (size >= 3) {
        size_t total = svc_section_total(data, size);
        if (total > size)
            total = size;
        svc_pat_read(direct, data, total);
        svc_sdt_read(direct, data, total);
        svc_pmt_read(direct, data, total);
        for (svc_sections* c : {t->pat, t->sdt, t->cat, t->nit_actual})
            svc_sections_add(c, data, total);
        if (data[0] == SVC_TID_PMT)
            svc_tables_add_pmt(t, data, total);
        data += total;
        size -= total;
    }
    svc_list* list = nullptr;
    if (svc_list_from_tables(t, &list) == 0) {
        check_list(list);
        svc_list_free(list);
    }
    check_list(direct);
    svc_list_free(direct);
    svc_tables_free(t);
}

void tree(const uint8_t* data, size_t size)
{
    char* text = static_cast<char*>(std::malloc(size + 1));
    std::memcpy(text, data, size);
    text[size] = '\0';
    tree_node* node = nullptr;
    if (tree_parse_text(text, &node) == 0) {
        svc_list* list = nullptr;
        if (svc_list_from_tree(node, &list) == 0) {
            check_list(list);
            // Written and read again, the tree form is stable.
            tree_node* a = svc_list_to_tree(list);
            svc_list* b = nullptr;
            if (!a || svc_list_from_tree(a, &b) != 0)
                __builtin_trap();
            tree_node* c = svc_list_to_tree(b);
            char* ta = tree_to_text(a, 0, nullptr);
            char* tc = tree_to_text(c, 0, nullptr);
            if (!ta || !tc || std::strcmp(ta, tc) != 0)
                __builtin_trap();
            std::free(ta);
            std::free(tc);
            tree_free(a);
            tree_free(c);
            svc_list_free(b);
        }
        svc_list_free(list);
        for (tree_node* n = node; n; n = tree_node_next(n))
            svc_desc_free(svc_desc_from_node(n));
    }
    tree_free(node);
    std::free(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536)
        return 0;
    if (data[0] & 1)
        tree(data + 1, size - 1);
    else
        sections(data + 1, size - 1);
    return 0;
}
