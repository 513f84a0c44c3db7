/*
 * Translates the rows met by a tree walk into calls of the three abstract check operations, which
 * a derived pass implements. Each handler casts the row to the class it expects, ignores it if
 * that fails, and packs its PIDs into an s_output_pid. The handlers catch nothing, so a
 * CheckException from an operation leaves them at once and later calls are not made.
 */
#include "output/checks/checking_proc.h"

#include "core/dvb_pid.h"
#include "core/dvb_tag.h"
#include "dvb/desc/txdvb_desc.h"
#include "output/tree/dvb_tree_item.h"
#include "output/tree/streamer_output_items.h"

namespace Checks {

void CheckingProc::enterProgramme(QTreeWidgetItem* item)
{
    auto* p = dynamic_cast<DvbProgrammeItem*>(item);
    if (!p)
        return;
    // The number is checked before the PIDs, so a programme with both wrong is reported for its
    // number.
    checkProgramme(p->programmeNumber(), item);
    const s_program_params& params = p->params();
    checkPid({params.ipmt_p, params.in, p->pmtItem(), params.pmt_p}, true);
    // PCR is skipped only when both PIDs are null, which means that none is configured. If just
    // one is set, the pair is still checked. The PMT above has no such exemption.
    if (params.ipcr_p != dvb_null_pid || params.pcr_p != dvb_null_pid)
        checkPid({params.ipcr_p, params.in, p->pcrItem(), params.pcr_p}, false);
}

void CheckingProc::enterDescriptor(QTreeWidgetItem* item)
{
    const auto* d = dynamic_cast<DescriptorItem*>(item);
    const txdvb_desc* desc = d ? d->descriptor() : nullptr;
    // The child count matters because child(0) is passed on below as the item that messages refer
    // to.
    if (!desc || item->childCount() == 0 || !desc->is_valid() || desc->tag() != dvb_tag::ca)
        return;
    uint16_t caPid = dvb_null_pid;
    if (!desc->parse_ca(nullptr, &caPid, nullptr))
        return;
    // A CA descriptor typed in by the user has no source to check.
    const txdvb_pid_ref ref = desc->pid_ref();
    if (dvb_pid_is_usable(ref.pid))
        checkPid({ref.pid, ref.input_index, item->child(0), caPid}, false);
}

void CheckingProc::enterElementaryStream(QTreeWidgetItem* item)
{
    if (const auto* es = dynamic_cast<ElementaryStreamItem*>(item))
        checkPid({es->params().ipid, es->params().in, item, es->params().pid}, false);
}

void CheckingProc::enterExpair(QTreeWidgetItem* item)
{
    if (const auto* pair = dynamic_cast<ExpairItem*>(item)) {
        const s_ex_pidpair p = pair->params();
        // The braces fill s_output_pid in declaration order: input PID, input, item, output PID.
        // Both PIDs are uint16_t, so swapping them would still compile.
        checkExpair({p.ipid, p.in, item, p.pid});
    }
}

}  // namespace Checks
