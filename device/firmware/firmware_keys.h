#pragma once

#include <cstdint>

// The AES-128 keys of the files the program writes for the makers' reading tools. They are
// settings of the build (HEK_REPORT_KEY, HEK_ARCHIVE_KEY), the same in every build that keeps
// the defaults, so that one tool reads every installation's files. Never logged or shown.
namespace FirmwareKeys {

// Diagnostic report files ("*.rpt").
const uint8_t* reportKey();
// Flash archive blocks.
const uint8_t* archiveKey();

}  // namespace FirmwareKeys
