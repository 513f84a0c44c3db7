/*
 * Gives the abstract interface's virtual destructor its single out-of-line definition.
 */
#include "epg/model/tepg_program_numbers_interface.h"

namespace Epg {

tepg_program_numbers_interface::~tepg_program_numbers_interface() = default;

}  // namespace Epg
