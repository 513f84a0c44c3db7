// The detail rows and their captions of the registered tags, for payloads as streams and files
// bring them: first byte the tag, the rest the payload. A row must cope with anything its
// descriptor holds; a delivery caption is empty for a payload that is not 11 bytes.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <QGuiApplication>

#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/text/dvb_text.h"
#include "dvb/widgets/desc/tags/txdvb_desc_rows.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Detail rows take their icons from the icon store, which needs the GUI application.
    static int argc = 1;
    static char arg0[] = "fuzz_dvb_widgets_rows";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QGuiApplication(argc, argv);
        dvb_cp_create_all();
        return a;
    }();
    (void)app;
    if (size < 1 || size > 300)
        return 0;
    // The first nine in the order of fuzz_dvb_desc_tags, so its seeds pick the same tags.
    static const uint8_t tags[] = {0x09, 0x40, 0x48, 0x5F, 0x0A, 0x49,
                                   0x58, 0x5D, 0x83, 0x43, 0x44, 0x5A};
    const uint8_t tag = tags[data[0] % 12];
    const uint8_t* payload = data + 1;
    const int length = int(size - 1);

    std::unique_ptr<txdvb_desc> d(txdvb_desc_create(tag));
    d->set_payload(payload, length, true, false);
    txdvb_tree_context context;
    std::unique_ptr<txdvb_item_xdesc> item(txdvb_item_xdesc::create(d.get(), &context));
    ttreewidget_item_refresh(item.get(), true, false);

    for (int id = 0; id <= 0x0D; ++id) {
        for (int t : {0x43, 0x44, 0x5A}) {
            const int detail = t << 8 | id;
            const QString a = txdesc43_detail_caption(d->payload(), d->length(), detail);
            const QString b = txdesc44_detail_caption(d->payload(), d->length(), detail);
            const QString c = txdesc5A_detail_caption(d->payload(), d->length(), detail);
            if (d->length() != 11 && !(a.isEmpty() && b.isEmpty() && c.isEmpty()))
                abort();
        }
    }
    return 0;
}
