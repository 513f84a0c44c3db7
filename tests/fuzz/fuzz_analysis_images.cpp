// Dropped list images, which any application may offer: the four readers over any bytes. A
// read either fails with nothing left in its lists, or reads within the bytes given, and what
// it read writes back to descriptor images of the same counts.
#include <QApplication>
#include <QTreeWidgetItem>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "analysis/images/image_entries.h"
#include "analysis/images/list_images.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"

namespace {

constexpr int kInputs = 2;
// Images far larger than any drag add nothing but time.
constexpr size_t kMaxSize = 1 << 16;

// A QList of derived pointers doesn't convert to a QList of base pointers, so the rows are copied
// one by one; the items stay with the caller.
template <typename Row>
QList<QTreeWidgetItem*> rows_of(const QList<Row*>& rows)
{
    QList<QTreeWidgetItem*> out;
    for (Row* r : rows)
        out.append(r);
    return out;
}

// The rule for all four readers: success means between 8 and size bytes consumed, failure means 0
// consumed and empty lists. A breach aborts, which the fuzzer records as a crash.
void check(bool ok, int consumed, int size, bool empty)
{
    if (ok ? consumed < 8 || consumed > size : consumed != 0 || !empty)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    FuzzSupport::startApplication(argv);
    dvb_ca_names_init();
    dvb_cp_create_all();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxSize)
        return 0;
    const int n = int(size);
    QList<txdvb_item_xdesc*> items;
    QList<txdvb_item_xdesc*> cat;
    QList<txdvb_item*> entries;
    // Fits neither outcome in check(), so a first reader that forgets to set it is caught.
    int consumed = -1;
    bool has_ca = false;

    bool ok = read_descriptor_image(data, n, &consumed, kInputs, 1, &has_ca, items, cat);
    check(ok, consumed, n, items.isEmpty() && cat.isEmpty());
    if (ok) {
        const QByteArray again = write_descriptor_drag(rows_of(items), rows_of(cat));
        QList<txdvb_item_xdesc*> items2;
        QList<txdvb_item_xdesc*> cat2;
        int used = 0;
        // Only counts are compared. The image just written must be readable, so a failure here
        // aborts as well.
        if (!read_descriptor_image(reinterpret_cast<const uint8_t*>(again.constData()),
                                   int(again.size()), &used, kInputs, 1, nullptr, items2, cat2) ||
            items2.size() != items.size() || cat2.size() != cat.size())
            abort();
        qDeleteAll(items2);
        qDeleteAll(cat2);
    }
    // qDeleteAll() frees the items but leaves their pointers in the list. The next reader gets cat
    // in that state, so each reader has to clear its lists before it fills them or fails.
    qDeleteAll(items);
    qDeleteAll(cat);

    ok = read_stream_image(data, n, &consumed, kInputs, entries, cat);
    check(ok, consumed, n, entries.isEmpty() && cat.isEmpty());
    for (txdvb_item* e : entries)
        if (!txdvb_image_stream_of(e))
            abort();
    qDeleteAll(entries);
    qDeleteAll(cat);

    ok = read_programme_image(data, n, &consumed, kInputs, entries, cat);
    check(ok, consumed, n, entries.isEmpty() && cat.isEmpty());
    for (txdvb_item* e : entries) {
        const txdvb_image_programme* p = txdvb_image_programme_of(e);
        if (!p)
            abort();
        for (txdvb_item* s : p->image_streams())
            if (!txdvb_image_stream_of(s))
                abort();
    }
    qDeleteAll(entries);
    qDeleteAll(cat);

    ok = read_pids_image(data, n, &consumed, kInputs, entries);
    check(ok, consumed, n, entries.isEmpty());
    // A head of 8 bytes plus 8 per entry, exactly: 3 entries must consume 32 bytes.
    if (ok && consumed != 8 + 8 * int(entries.size()))
        abort();
    qDeleteAll(entries);
    return 0;
}
