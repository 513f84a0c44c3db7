// The tagged-protocol modulator's replies as its read turns them into settings: input bytes are
// (tag: u16, value: u32) pairs, big-endian, given to both the modulation (1020) and the HF
// output (1021) reading; each resulting set is checked, stored as a node and, for a write,
// built again into its request. Seeds: corpus/oem_tagged_groups (a DVB-S2 reply, a DVB-T
// reply and an HF reply, written by hand from the tag table).

#include "core/tree_text.h"
#include "device/commands/tagged_commands.h"
#include "oem/modulation/hf_output_params.h"
#include "oem/modulation/modulation_params.h"
#include "oem/modulation/modulator_s2_groups.h"

#include <cstddef>
#include <cstdint>

#include "core/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DeviceTaggedRequest modulation(1020, 0);
    DeviceTaggedRequest hf(1021, 0);
    for (size_t at = 0; at + 6 <= size; at += 6) {
        const auto tag = uint16_t(data[at] << 8 | data[at + 1]);
        const uint32_t value = uint32_t(data[at + 2]) << 24 | uint32_t(data[at + 3]) << 16 |
                               uint32_t(data[at + 4]) << 8 | data[at + 5];
        modulation.addTag(tag, value);
        hf.addTag(tag, value);
    }
    Modulation::ModulationParamsPtr set = ModulatorOem::modulationFromReply(modulation);
    if (set->isValid()) {
        try {
            (void)ModulatorOem::modulationWriteRequest(*set);
        } catch (const Exception&) {
        }
    }
    if (tree_node* node = set->toNode())
        tree_free(node);
    const ModulatorOem::HfOutputParams2 params = ModulatorOem::hfOutputFromReply(hf);
    (void)ModulatorOem::hfOutputWriteRequest(params);
    if (tree_node* node = params.toNode())
        tree_free(node);
    return 0;
}
