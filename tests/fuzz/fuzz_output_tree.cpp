// The output-tree node of a streamer output from a device's settings: any text that parses as
// a tree loads without fault, and what is saved loads back to the same node.
#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "core/tree_text.h"
#include "output/streaming_protocol.h"
#include "output/tree/streamer_output_items.h"

using FuzzSupport::line;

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
    std::string text(reinterpret_cast<const char*>(data), size);
    tree_node* tree = nullptr;
    if (tree_parse_text(text.c_str(), &tree) == 0 && tree) {
        for (tree_node* n = tree; n; n = tree_node_next(n)) {
            StreamerOutputItem first(193);
            first.loadNode(n);
            tree_node* saved = first.saveNode(false);
            StreamerOutputItem second(193);
            second.loadNode(saved);
            tree_node* again = second.saveNode(false);
            if (line(saved) != line(again))
                abort();
            tree_free(again);
            tree_free(saved);
        }
        tree_free(tree);
    }
    return 0;
}
