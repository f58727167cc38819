// The property list: its exact bytes in the module, and the host's parser.
#include <gtest/gtest.h>

#include "host/core/resources/resource_file.h"
#include "test_support.h"

using namespace vlhost::rsrc;

namespace {

// Written out from the layout: u16 1, u32 version 0, u32 count 3, then per
// property vendor, key, id 0, length, data. Codes are stored little-endian,
// so 'ADBE' (0x41444245) is the bytes E B D A.
const std::vector<uint8_t> kExpectedPipl = {
    0x01, 0x00,                                          // 1
    0x00, 0x00, 0x00, 0x00,                              // version 0
    0x03, 0x00, 0x00, 0x00,                              // 3 properties
    'E', 'B', 'D', 'A', 'd', 'n', 'i', 'k',              // ADBE kind
    0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,      // id 0, length 4
    'A', 'E', 'P', 'S',                                  // 'SPEA'
    'E', 'B', 'D', 'A', 's', 'r', 'v', 'i',              // ADBE ivrs
    0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,      // id 0, length 4
    0x02, 0x00, 0x00, 0x00,                              // 2
    'E', 'B', 'D', 'A', '6', '8', 'x', 'w',              // ADBE wx86
    0x00, 0x00, 0x00, 0x00, 0x0c, 0x00, 0x00, 0x00,      // id 0, length 12
    'P', 'l', 'u', 'g', 'i', 'n', 'M', 'a', 'i', 'n', 0x00, 0x00,
};

TEST(PropertyList, ModuleCarriesTheExactBytes) {
  ResourceFile module = ResourceFile::FromModule(VL3D_TEST_MODULE);
  auto bytes = module.PropertyListBytes();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), kExpectedPipl);
}

TEST(PropertyList, ParsesKindVersionAndEntryPoint) {
  PropertyList list = ParsePropertyList(kExpectedPipl);
  EXPECT_EQ(list.kind, 0x53504541u);
  EXPECT_EQ(list.interfaceVersion, 2);
  EXPECT_EQ(list.entryName, "PluginMain");
}

TEST(PropertyList, SkipsPropertiesOfOtherVendorsAndKeys) {
  std::vector<uint8_t> bytes = kExpectedPipl;
  bytes[6] = 4;  // one more property, appended: vendor 'XXXX', key 'wx86'
  for (uint8_t b : std::initializer_list<uint8_t>{'X', 'X', 'X', 'X', '6', '8', 'x', 'w', 0, 0, 0, 0, 4, 0, 0, 0, 'a', 0, 0, 0}) bytes.push_back(b);
  EXPECT_EQ(ParsePropertyList(bytes).entryName, "PluginMain");
}

struct BadList {
  const char* name;
  size_t offset;                // where `patch` goes, or the length to cut to when cut is set
  std::vector<uint8_t> patch;
  bool cut;
  const char* message;          // part of the expected error
};

void PrintTo(const BadList& c, std::ostream* os) { *os << c.name; }

class PropertyListErrors : public ::testing::TestWithParam<BadList> {};

TEST_P(PropertyListErrors, AreReportedClearly) {
  const BadList& c = GetParam();
  std::vector<uint8_t> bytes = kExpectedPipl;
  if (c.cut) bytes.resize(c.offset);
  std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + (ptrdiff_t)c.offset);
  try {
    ParsePropertyList(bytes);
    FAIL() << "no error for " << c.name;
  } catch (const ResourceError& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// Offsets: properties start at 10, 30 and 50; each is vendor, key, id, length, data.
INSTANTIATE_TEST_SUITE_P(
    Malformed, PropertyListErrors,
    ::testing::Values(BadList{"empty", 0, {}, true, "truncated"},
                      BadList{"header only", 9, {}, true, "truncated"},
                      BadList{"first value 2", 0, {2}, false, "starts with 2"},
                      BadList{"version 1", 2, {1}, false, "version 1"},
                      BadList{"count beyond the data", 6, {200}, false, "claims 200 properties"},
                      BadList{"last property cut short", 70, {}, true, "claims 12 bytes"},
                      BadList{"data length beyond the end", 62, {0x40}, false, "claims 64 bytes"},
                      BadList{"entry name without terminator", 76, {'x', 'y'}, false, "not terminated"},
                      BadList{"entry name empty", 66, {0}, false, "is empty"},
                      BadList{"kind of 5 bytes", 22, {5}, false, "expected 4"},
                      BadList{"ivrs key renamed", 34, {'X'}, false, "no 'ivrs'"},
                      BadList{"kind given twice", 34, {'d', 'n', 'i', 'k'}, false, "appears twice"}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum((unsigned char)ch)) ch = '_';
      return n;
    });

}  // namespace
