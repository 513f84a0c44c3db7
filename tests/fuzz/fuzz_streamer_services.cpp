// The programme list a streamer hands back (gzip member of tree text): any bytes unpack or are
// refused without fault; a document that loads into the streamer's tree saves and loads back to
// the same node, and the check and the remapping walk it without fault.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "gzip_mend.h"
#include "core/exception.h"
#include "core/tree_file.h"
#include "core/tree_text.h"
#include "output/streaming_protocol.h"
#include "output/tree/tree_walker.h"
#include "streamer/pages/streamer10_services_page.h"
#include "streamer/tree/streamer_checking_proc.h"
#include "streamer/tree/streamer_output_tree.h"
#include "streamer/tree/streamer_remapping_proc.h"

using FuzzSupport::line;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

// A mutated member almost never keeps its CRC and length, and a refused member reaches none of
// the tree code: three mutations in four are mended, the rest keep the refusals explored.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, max_size);
    if (seed % 4 != 0)
        FuzzGzip::fix_member(data, size);
    return size;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    FuzzSupport::startApplication(argv);
    using namespace Streaming;
    ProtocolParamsFactory& f = ProtocolParamsFactory::instance();
    registerStreamingCreators(f);
    f.setSupportedProtocols(193, {1, 4});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tree_node* doc = nullptr;
    if (tree_from_gzip(data, size, &doc) != 0 || !doc) {
        tree_free(doc);
        return 0;
    }
    const s_check_limits limits = StreamingUi::Streamer10ServicesPage::streamerLimits();
    StreamingUi::Streamer10OutputTree first(nullptr);
    first.setCheckLimits(limits);
    first.loadFromNode(doc);
    tree_node* saved = first.saveToNode(false);
    if (saved) {
        StreamingUi::Streamer10OutputTree second(nullptr);
        second.setCheckLimits(limits);
        second.loadFromNode(saved);
        tree_node* again = second.saveToNode(false);
        if (line(saved) != line(again))
            abort();
        tree_free(again);
    }
    TreeWalker walker;
    Checks::StreamerCheckingProc check(&walker);
    check.setLimits(limits);
    try {
        walker.walkTree(&first, &check, 255);
    } catch (const Checks::CheckException&) {
    }
    Remap::StreamerRemappingProc remap(&walker);
    remap.setLimits(limits);
    try {
        walker.walkTree(&first, &remap, 255);
        remap.applyResults();
    } catch (const Checks::CheckException&) {
    } catch (const Exception&) {
    }
    tree_free(saved);
    tree_free(doc);
    return 0;
}
