#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/service/svc_sections.h"

// Shared by the section builders and readers.
namespace svc_sections_impl {

inline uint8_t* alloc_section(size_t total) { return static_cast<uint8_t*>(std::malloc(total)); }

inline bool valid_list(const svc_list* l) { return l && l->magic == SVC_LIST_MAGIC; }

// Room for at least `capacity` PMTs in the set.
bool reserve_pmts(svc_tables* t, uint32_t capacity);

}  // namespace svc_sections_impl
