#pragma once

// Rows of the multiplexer's output tree built directly, for the tests of its passes.

#include <memory>

#include "core/service/svc_model.h"
#include "dvb/desc/txdvb_desc.h"
#include "dvb/desc/txdvb_desc_registry.h"
#include "dvb/widgets/items/txdvb_item_xdesc.h"
#include "muxer/tree/txmuxer_items.h"
#include "muxer/tree/txmuxer_tree_impl.h"
#include "support/svc_fixtures.h"

namespace MuxerRows {

constexpr int kInputs = 8;
inline const txdvb_tree_context kContext{kInputs, 0, 1};

// A descriptor row from its byte form in hex, in the context, fed by the input stream `ref`.
inline txdvb_item_xdesc* descRow(const char* hex, int context, txdvb_pid_ref ref = {})
{
    svc_desc* record = SvcFixtures::desc(hex);
    std::unique_ptr<txdvb_desc> desc(txdvb_desc_from_si_record(record));
    svc_desc_free(record);
    desc->set_context(context);
    desc->set_pid_ref(ref);
    txdvb_item_xdesc* row = txdvb_item_xdesc::create(desc.get(), &kContext);
    row->set_desc_context(context);
    ttreewidget_item_refresh(row, true, false);
    return row;
}

// A programme row of the record at the end of the programmes.
inline txmuxer_item_program* addProgramme(txmuxer_tree_impl* tree, const s_program_params& p)
{
    auto* row = new txmuxer_item_program(p, &kContext);
    tree->programmes_root()->addChild(row);
    ttreewidget_item_refresh(row, true, false);
    return row;
}

// A checked stream of the programme's input at the end of its streams.
inline txmuxer_item_stream* addStream(txmuxer_item_program* p, uint16_t ipid, uint16_t pid)
{
    s_stream_params key;
    key.in = p->params().in;
    key.ipid = ipid;
    key.pid = pid;
    auto* row = new txmuxer_item_stream(key, &kContext);
    row->set_checked_silently(true);
    p->stream_parent()->addChild(row);
    return row;
}

}  // namespace MuxerRows
