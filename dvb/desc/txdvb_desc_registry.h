#pragma once

#include <QString>

#include <cstdint>

class txdvb_desc;

// What the program knows of one registered descriptor tag: its class and its description
// (translatable rich text). Its structure editor and detail rows are the widget library's
// (txdvb_desc_editor_registry.h).
struct txdvb_desc_type
{
    txdvb_desc* (*create)() = nullptr;
    QString (*description)() = nullptr;
};

// Adds the record of a tag before the registry is first used (the registry's own list calls it
// once per tag; tests add their own). Refused, with false, once the registry is built or for an
// incomplete record.
bool txdvb_desc_register(uint8_t tag, const txdvb_desc_type& type);

// A descriptor of the tag's class with its defaults, or a txdvb_common_desc (context 0, output
// flag 1, no PID reference, empty payload); never null. The caller owns it.
txdvb_desc* txdvb_desc_create(uint8_t tag);
bool txdvb_desc_is_registered(uint8_t tag);
bool txdvb_desc_has_description(uint8_t tag);
// The description as "<p align="left">…</p>"; empty for an unregistered tag.
QString txdvb_desc_description(uint8_t tag);
// Whether the payload suits the tag's class; unregistered tags take any payload of 255 bytes or
// fewer.
bool txdvb_desc_check_payload(uint8_t tag, const uint8_t* data, int length, QString* error);

enum txdvb_desc_admissibility {
    txdvb_desc_not_allowed = 0,
    txdvb_desc_no_information = 1,
    txdvb_desc_listed = 2,
};
// Whether the tag may stand in the table context (1, 2, 4, 8, 16 or 32).
int txdvb_desc_tag_admissible(uint8_t tag, int context);
// Builds the listed and excluded tag sets of the six contexts (done with the registry, once).
void txdvb_desc_context_sets_build();
