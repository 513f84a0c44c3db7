// Drops into the multiplexer's output, whose images any application may offer: the first byte
// picks the drag type and the target, the rest is the image. A refused drop leaves the tree as
// it was; whatever was taken, the output can still be collected and loaded back.
#include <QMimeData>
#include <QTreeWidgetItem>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_support.h"
#include "analysis/images/list_images.h"
#include "core/service/svc_model.h"
#include "dvb/names/dvb_ca_names.h"
#include "dvb/text/dvb_text.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree.h"
#include "muxer/tree/txmuxer_tree_impl.h"

namespace {

constexpr int kInputs = 8;
constexpr size_t kMaxSize = 1 << 16;

// Counts every descendant at any depth but not the item itself: a root with two children, one of
// them having three leaves, gives 5.
int rows_below(const QTreeWidgetItem* item)
{
    int n = item->childCount();
    for (int i = 0; i < item->childCount(); ++i)
        n += rows_below(item->child(i));
    return n;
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
    // The first byte is the selector, so an empty input has nothing to choose with; a single byte
    // is still valid and drops an empty image.
    if (size < 1 || size > kMaxSize)
        return 0;
    // Built anew for each input, so rows from one drop cannot affect the next.
    txmuxer_tree tree(kInputs, 256, 128, 256);
    txmuxer_tree_impl* impl = tree.impl();
    s_program_params params;
    params.pn = 1;
    const txdvb_tree_context context{kInputs, 0, 1};
    auto* programme = new txmuxer_item_program(params, &context);
    // The parent item takes ownership, so the programme is not deleted here.
    impl->programmes_root()->addChild(programme);
    // Taken after the programme is added, so that row is not mistaken for a change made by the
    // drop.
    const int before = rows_below(impl->output_root());

    QMimeData mime;
    const QByteArray image(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    bool taken = false;
    // The remainder picks the case: a first byte of 6 gives 2, a descriptor drop on the
    // programme's PMT item.
    switch (data[0] % 4) {
    case 0:
        mime.setData(QString::fromLatin1(xdvb_mime::services_list), image);
        taken = impl->drop_services(&mime, nullptr);
        break;
    case 1:
        mime.setData(QString::fromLatin1(xdvb_mime::streams_list), image);
        taken = impl->drop_streams(&mime, programme);
        break;
    case 2:
        mime.setData(QString::fromLatin1(xdvb_mime::desc_list), image);
        taken = impl->drop_descriptors(&mime, programme->pmt_item());
        break;
    default:
        mime.setData(QString::fromLatin1(xdvb_mime::pids_list), image);
        taken = impl->drop_pids(&mime, nullptr);
        break;
    }
    // Compares the number of rows only, not their contents.
    if (!taken && rows_below(impl->output_root()) != before)
        abort();
    svc_list* list = tree.services_list(false);
    if (!list)
        abort();
    ttreewidget::item_range range;
    QString error;
    QStringList warnings;
    // The collected list is freed unread; errors and warnings are acceptable outcomes here.
    svc_list_free(tree.collect_services(&range, &error, &warnings));
    tree.set_services(list);
    // The list stays owned here, so it is released only after the tree has loaded from it.
    svc_list_free(list);
    return 0;
}
