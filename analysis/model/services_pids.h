#pragma once

#include <cstdint>
#include <set>

struct svc_list;

// Flags of services_list_collect_pids.
namespace svc_pids {
constexpr uint32_t streams = 0x01;
constexpr uint32_t pcr = 0x02;
constexpr uint32_t pmt = 0x04;
constexpr uint32_t service_ca = 0x08;
constexpr uint32_t cat_ca = 0x10;
constexpr uint32_t extra = 0x20;
constexpr uint32_t extra_null = 0x40;
// What a scan counts as used.
constexpr uint32_t scan = 0x1F;
}  // namespace svc_pids

// Adds the PIDs a service list refers to; a null or foreign list adds nothing.
void services_list_collect_pids(const svc_list* list, std::set<uint16_t>& pids, uint32_t flags);
