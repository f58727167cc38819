// Reading the resource section from module files, and the blob directory:
// found in a built module, clear errors for truncated, garbage and foreign files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "host/core/resources/resource_file.h"
#include "test_support.h"

using namespace vlhost::rsrc;

namespace {

// Runs ResourceFile against a built module, damaged copies of it, and blobs put together by hand
// or hit by pseudo-random damage, and checks which message comes out. ErrorOf turns a thrown
// ResourceError into its text, so one EXPECT can search for a phrase. A call that succeeds yields
// "(no error)", which contains none of the phrases searched for, so a lost error fails the test as
// well. An exception of another type passes straight through ErrorOf and fails the running test.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ResourceError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string ModuleError(const std::filesystem::path& path) {
  return ErrorOf([&] { ResourceFile::FromModule(path); });
}

// A new fixture object is built for each test, so a test may alter module_ without affecting the
// next one. Write reuses one file name, so each call replaces the file from the call before.
class ModuleFileTest : public TempDirTest {
 protected:
  std::vector<uint8_t> module_ = ReadBytes(VL3D_TEST_MODULE);
  std::filesystem::path Write(const std::vector<uint8_t>& bytes) {
    auto path = dir_ / "module.so";
    WriteBytes(path, bytes);
    return path;
  }
};

TEST_F(ModuleFileTest, SectionHoldsTheCompiledBlob) {
  ResourceFile file = ResourceFile::FromModule(VL3D_TEST_MODULE);
  std::vector<uint8_t> blob = ReadBytes(VL3D_RSRC_BLOB);
  ASSERT_FALSE(blob.empty());
  ResourceFile direct = ResourceFile::FromBlob(blob);
  EXPECT_EQ(file.Keys(), direct.Keys());
  EXPECT_EQ(file.String(26602), "Folding...");
  EXPECT_NE(file.Origin().find("vl3d_rsrc_test_module"), std::string::npos);
}

TEST_F(ModuleFileTest, EveryTruncationIsAClearError) {
  ASSERT_GT(module_.size(), 1000u);
  // Cuts at about 98 evenly spaced lengths instead of at every byte. A 16000-byte module gives a
  // step of 164 and cuts at 0, 164, ... 15908, each short of the full size. The max keeps the step
  // from becoming 0, which would loop forever.
  for (size_t cut = 0; cut < module_.size(); cut += std::max<size_t>(1, module_.size() / 97)) {
    std::vector<uint8_t> part(module_.begin(), module_.begin() + (ptrdiff_t)cut);
    std::string error = ModuleError(Write(part));
    EXPECT_NE(error.find("module file"), std::string::npos) << "cut at " << cut << ": " << error;
  }
  EXPECT_NE(ModuleError(Write({})).find("is not an ELF file (too short)"), std::string::npos);
  // 64 bytes is exactly one 64-bit ELF header. The header can be read in full here, so the
  // complaint moves from "too short" to tables that lie past the end.
  std::vector<uint8_t> headerOnly(module_.begin(), module_.begin() + 64);
  EXPECT_NE(ModuleError(Write(headerOnly)).find("is truncated"), std::string::npos);
}

TEST_F(ModuleFileTest, GarbageAndForeignFilesAreRefused) {
  std::vector<uint8_t> garbage(4096);
  // The cast keeps the low byte. The first one is 13, not the 0x7f that opens an ELF file, so the
  // very first magic byte already fails.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = (uint8_t)(i * 7919 + 13);
  EXPECT_NE(ModuleError(Write(garbage)).find("is not an ELF file"), std::string::npos);

  // Byte 4 of an ELF file is its class, where 1 means 32-bit, and byte 5 its byte order, where 2
  // means big-endian. Each case changes a single byte of a fresh copy, so no other damage can
  // cause the refusal.
  std::vector<uint8_t> elf32 = module_;
  elf32[4] = 1;
  EXPECT_NE(ModuleError(Write(elf32)).find("is not a 64-bit ELF file"), std::string::npos);
  std::vector<uint8_t> bigEndian = module_;
  bigEndian[5] = 2;
  EXPECT_NE(ModuleError(Write(bigEndian)).find("little-endian"), std::string::npos);

  std::vector<uint8_t> farTable = module_;
  // The offset is an 8-byte little-endian field. Its top byte is left alone, so the value is huge
  // yet still positive when taken as a signed 64-bit number.
  std::memset(&farTable[0x28], 0x7f, 7);  // section header table far beyond the end
  EXPECT_NE(ModuleError(Write(farTable)).find("is truncated"), std::string::npos);
  std::vector<uint8_t> oddEntries = module_;
  // Low byte of the section header entry size. 40 is the size in 32-bit ELF files, 64 the one in
  // 64-bit files.
  oddEntries[0x3a] = 40;
  EXPECT_NE(ModuleError(Write(oddEntries)).find("expected 64"), std::string::npos);

  EXPECT_NE(ModuleError(dir_ / "missing.so").find("cannot be opened"), std::string::npos);
  EXPECT_NE(ModuleError(dir_).find("is a directory"), std::string::npos);
  // A real ELF file without resources: this test program.
  EXPECT_NE(ModuleError("/proc/self/exe").find("has no .vl3d_rsrc section"), std::string::npos);
}

TEST_F(ModuleFileTest, DamagedBlobInsideTheModuleIsRefused) {
  const char magic[] = "VL3DRSRC";
  // The array has nine bytes with its terminator, so the search stops at magic + 8. The ELF
  // structure stays intact, which means the error has to come from the blob check behind the
  // section lookup.
  auto at = std::search(module_.begin(), module_.end(), magic, magic + 8);
  ASSERT_NE(at, module_.end());
  *at = 'X';
  EXPECT_NE(ModuleError(Write(module_)).find("bad magic"), std::string::npos);
}

// A blob written by hand, so that the directory and bodies can be damaged.
struct Body {
  uint32_t type;
  int32_t id;
  std::vector<uint8_t> bytes;
};

// Low byte first: 0x01020304 is appended as 04 03 02 01.
void Put(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}

// Lays out magic, version and count (16 bytes), then 16 bytes per directory entry, then the bodies
// in the same order. Offsets count from the start of the blob: two one-byte bodies land at 48 and
// 49, for a total of 50 bytes. Nothing is sorted or checked here, so callers can build unsorted or
// duplicate directories on purpose.
std::vector<uint8_t> MakeBlob(const std::vector<Body>& bodies, uint32_t version = kBlobVersion) {
  std::vector<uint8_t> blob(kBlobMagic, kBlobMagic + 8);
  Put(blob, version);
  Put(blob, (uint32_t)bodies.size());
  uint32_t offset = kHeaderSize + kDirectoryEntrySize * (uint32_t)bodies.size();
  for (const Body& b : bodies) {
    Put(blob, b.type);
    Put(blob, (uint32_t)b.id);
    Put(blob, offset);
    Put(blob, (uint32_t)b.bytes.size());
    offset += (uint32_t)b.bytes.size();
  }
  for (const Body& b : bodies) blob.insert(blob.end(), b.bytes.begin(), b.bytes.end());
  return blob;
}

std::string BlobError(const std::vector<uint8_t>& blob) {
  return ErrorOf([&] { ResourceFile::FromBlob(blob, "test blob"); });
}

TEST(ResourceBlob, DirectoryErrorsAreClear) {
  std::vector<uint8_t> good = MakeBlob({{kTypeString, 1, {'a'}}, {kTypeString, 2, {'b'}}});
  EXPECT_EQ(ResourceFile::FromBlob(good).String(2), "b");
  EXPECT_EQ(BlobError(good), "(no error)");

  EXPECT_NE(BlobError(MakeBlob({}, 7)).find("format version 7"), std::string::npos);
  EXPECT_NE(BlobError({'V', 'L'}).find("truncated"), std::string::npos);
  EXPECT_NE(BlobError(MakeBlob({{kTypeString, 2, {}}, {kTypeString, 1, {}}})).find("not sorted"), std::string::npos);
  EXPECT_NE(BlobError(MakeBlob({{kTypeString, 1, {}}, {kTypeString, 1, {}}})).find("twice"), std::string::npos);

  std::vector<uint8_t> beyond = good;
  // The first body starts at 48 in a 50-byte blob, so 200 bytes cannot fit.
  beyond[kHeaderSize + 12] = 200;  // size of the first entry
  EXPECT_NE(BlobError(beyond).find("lies beyond the blob's end"), std::string::npos);
  std::vector<uint8_t> manyEntries = good;
  // Low byte of the entry count, which goes from 2 to 255; that directory alone would take 4080
  // bytes.
  manyEntries[12] = 0xff;
  EXPECT_NE(BlobError(manyEntries).find("more than its directory can hold"), std::string::npos);
  // 20 bytes hold the whole header but only 4 bytes of directory, so the count is refused here,
  // not the header.
  EXPECT_NE(BlobError(std::vector<uint8_t>(good.begin(), good.begin() + 20)).find("more than its directory"),
            std::string::npos);
}

TEST(ResourceBlob, MissingResourcesAreNoneAndDamagedOnesAreErrors) {
  std::vector<uint8_t> menu;  // claims two entries, holds one
  Put(menu, 2);
  Put(menu, 0);
  Put(menu, 1);
  menu.push_back('x');
  std::vector<uint8_t> dialog;  // a name and nothing else
  Put(dialog, 1);
  dialog.push_back('d');
  std::string noHotspot = "/* XPM */ static const char* c[] = {\"1 1 1 1\", \". c None\", \".\"};";
  // FromBlob accepts these damaged bodies, because they are parsed only when a getter asks for
  // them. The order of the three matters, since an unsorted directory is refused.
  ResourceFile file = ResourceFile::FromBlob(
      MakeBlob({{kTypeCursor, 7, std::vector<uint8_t>(noHotspot.begin(), noHotspot.end())},
                {kTypeDialog, 6, dialog},
                {kTypeMenu, 5, menu}}),
      "test blob");
  // Id 5 exists, but as a menu: a lookup needs both type and id to match.
  EXPECT_FALSE(file.String(5));
  EXPECT_FALSE(file.PopupMenu(99));
  EXPECT_FALSE(file.Picture(7));  // a cursor is not a picture
  EXPECT_NE(ErrorOf([&] { file.PopupMenu(5); }).find("test blob, resource 'MENU' 5: claims 2 entries"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { file.Dialog(6); }).find("'DLOG' 6: truncated"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { file.Cursor(7); }).find("no hotspot"), std::string::npos);
  // Unlike the getters that take an id, this one throws when the resource is absent.
  EXPECT_NE(ErrorOf([&] { file.PropertyListBytes(); }).find("has no property list"), std::string::npos);
}


// Damage anywhere in a real blob gives a ResourceError or a valid answer,
// never a crash, another exception or an unbounded allocation.
TEST(ResourceBlob, DamageAnywhereOnlyGivesResourceErrors) {
  const std::vector<uint8_t> original = ReadBytes(VL3D_RSRC_BLOB);
  ASSERT_GT(original.size(), 1000u);
  // A fixed seed makes each run damage the same bytes, so a failure can be repeated. The unsigned
  // arithmetic wraps, and the shifts below skip the low bits, which are the least random in such a
  // generator.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  int refused = 0;
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> blob = original;
    // Changes at most six bytes: a position can be drawn twice, or the new value can equal the old
    // one. The value on the right is drawn before the index, as C++17 orders assignments.
    for (int k = 0; k < 6; ++k) blob[(next() >> 8) % blob.size()] = (uint8_t)(next() >> 16);
    try {
      ResourceFile file = ResourceFile::FromBlob(blob, "damaged");
      for (const ResourceKey& key : file.Keys()) {
        // The inner try lets the remaining resources be read after one is refused, so a single
        // round can add several to the count. The outer one counts blobs whose directory is
        // already refused.
        try {
          if (key.type == kTypeString) file.String(key.id);
          else if (key.type == kTypeMenu) file.PopupMenu(key.id);
          else if (key.type == kTypeDialog) file.Dialog(key.id);
          else if (key.type == kTypeIcon || key.type == kTypeBitmap) file.Picture(key.id);
          else if (key.type == kTypeCursor) file.Cursor(key.id);
          else if (key.type == kTypePropertyList) ParsePropertyList(file.PropertyListBytes());
        } catch (const ResourceError&) {
          ++refused;
        }
      }
    } catch (const ResourceError&) {
      ++refused;
    }
  }
  EXPECT_GT(refused, 20);  // the damage was noticed, not silently passed over
}

}  // namespace
