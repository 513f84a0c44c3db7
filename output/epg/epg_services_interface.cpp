/*
 * Defines the destructor of the abstract services interface out of line.
 */
#include "output/epg/epg_services_interface.h"

namespace Epg {

EpgServicesInterfaceBase::~EpgServicesInterfaceBase() = default;

}  // namespace Epg
