// Parsing of the host property list (see property_list.h).
#include "property_list.h"

#include <optional>

#include "byte_reader.h"
#include "resource_format.h"

namespace vlhost::rsrc {

// Walks the list once, from its header through each property, and collects the three values the
// host needs. Data is checked as it is read, so the first problem found ends the parse with an
// exception. The values stay optionals until the end, which lets a repeated property be told from
// a first one and a missing one be reported by name.
PropertyList ParsePropertyList(std::span<const uint8_t> bytes) {
  ByteReader r(bytes, "property list");
  uint16_t first = r.U16();
  if (first != 1) r.Fail("starts with " + std::to_string(first) + ", expected 1");
  uint32_t version = r.U32();
  if (version != 0) r.Fail("has version " + std::to_string(version) + ", expected 0");
  uint32_t count = r.Count(16, "properties");

  std::optional<uint32_t> kind;
  std::optional<int32_t> ivrs;
  std::optional<std::string> entry;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t vendor = r.U32();
    uint32_t key = r.U32();
    r.U32();  // id
    uint32_t length = r.U32();
    // Rounds up to a multiple of four, so 5 becomes 8. The sum is made in 64 bits because a length
    // near the 32-bit limit would wrap to a tiny number and pass the next check.
    uint64_t padded = ((uint64_t)length + 3) & ~(uint64_t)3;
    if (padded > r.Remaining())
      r.Fail("property " + TypeName(key) + " claims " + std::to_string(length) + " bytes, " +
             std::to_string(r.Remaining()) + " left");
    auto data = r.Bytes((size_t)padded).first(length);
    // The data has already been consumed, so skipping here leaves the reader at the next property.
    if (vendor != MakeType('A', 'D', 'B', 'E')) continue;
    auto once = [&](bool seen) {
      if (seen) r.Fail("property " + TypeName(key) + " appears twice");
    };
    auto word = [&]() {
      if (length != 4) r.Fail("property " + TypeName(key) + " has " + std::to_string(length) + " bytes, expected 4");
      return ByteReader(data, "property list").U32();
    };
    if (key == MakeType('k', 'i', 'n', 'd')) {
      once(kind.has_value());
      kind = word();
    } else if (key == MakeType('i', 'v', 'r', 's')) {
      once(ivrs.has_value());
      ivrs = (int32_t)word();
    } else if (key == MakeType('w', 'x', '8', '6')) {
      once(entry.has_value());
      // The search stops at the stated length, so a padding zero cannot pass for the terminator.
      size_t n = 0;
      while (n < data.size() && data[n]) ++n;
      if (n == data.size()) r.Fail("entry point name 'wx86' is not terminated");
      if (n == 0) r.Fail("entry point name 'wx86' is empty");
      entry = std::string(data.begin(), data.begin() + (ptrdiff_t)n);
    }
  }
  if (!kind) r.Fail("has no 'kind' property");
  if (!ivrs) r.Fail("has no 'ivrs' property");
  if (!entry) r.Fail("has no 'wx86' entry point property");
  return PropertyList{*kind, *ivrs, *entry};
}

}  // namespace vlhost::rsrc
