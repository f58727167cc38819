// The host property list ("PIPL" 16000) that tells the host what a module is
// and which exported function to call.
//
// Binary form, little-endian: u16 1, u32 version 0, u32 property count, then
// per property: u32 vendor code, u32 key code, u32 id, u32 data length, the data
// padded with zeros to a multiple of four bytes. Codes are four characters as
// one big-endian value stored little-endian (resource_format.h).
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace vlhost::rsrc {

struct PropertyList {
  uint32_t kind = 0;             // "kind": the plug-in kind code, 'SPEA' for ours
  int32_t interfaceVersion = 0;  // "ivrs"
  std::string entryName;         // "wx86": name of the exported entry point
};

// Reads the "ADBE" properties "kind", "ivrs" and "wx86" (others are skipped).
// Throws ResourceError for a truncated or inconsistent list, for a property
// given twice, or when one of the three is missing or malformed.
PropertyList ParsePropertyList(std::span<const uint8_t> bytes);

}  // namespace vlhost::rsrc
