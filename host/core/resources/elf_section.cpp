// ELF64 section lookup by name (see elf_section.h). Every offset and size taken
// from the file is checked against the file's length before it is used.
#include "elf_section.h"

#include <fstream>
#include <limits>
#include <span>
#include <string>

#include "byte_reader.h"

namespace vlhost::rsrc {
namespace {

constexpr size_t kElfHeaderSize = 64;
constexpr size_t kSectionHeaderSize = 64;
constexpr uint32_t kShtNobits = 8;
constexpr uint16_t kShnXindex = 0xffff;

struct SectionHeader {
  uint32_t name;
  uint32_t type;
  uint64_t offset;
  uint64_t size;
  uint32_t link;
};

class ElfFile {
 public:
  explicit ElfFile(const std::filesystem::path& path) : path_(path.string()) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail("is a directory");
    in_.open(path, std::ios::binary);
    if (!in_) Fail("cannot be opened");
    in_.seekg(0, std::ios::end);
    auto end = in_.tellg();
    if (end < 0) Fail("cannot be read");
    size_ = (uint64_t)end;
  }

  std::vector<uint8_t> Read(uint64_t offset, uint64_t size, const char* what) {
    if (offset > size_ || size > size_ - offset)
      Fail(std::string("is truncated: its ") + what + " (offset " + std::to_string(offset) + ", " +
           std::to_string(size) + " bytes) lies beyond its end (" + std::to_string(size_) + " bytes)");
    std::vector<uint8_t> bytes(size);
    in_.seekg((std::streamoff)offset);
    if (size && !in_.read((char*)bytes.data(), (std::streamsize)size)) Fail("cannot be read");
    return bytes;
  }

  uint64_t Size() const { return size_; }

  [[noreturn]] void Fail(const std::string& problem) const {
    throw ResourceError("module file " + path_ + " " + problem);
  }

 private:
  std::string path_;
  std::ifstream in_;
  uint64_t size_ = 0;
};

SectionHeader ParseSectionHeader(std::span<const uint8_t> bytes) {
  ByteReader r(bytes, "section header");
  SectionHeader h;
  h.name = r.U32();
  h.type = r.U32();
  r.Skip(16);  // flags, address
  uint64_t lo = r.U32();
  h.offset = lo | ((uint64_t)r.U32() << 32);
  lo = r.U32();
  h.size = lo | ((uint64_t)r.U32() << 32);
  h.link = r.U32();
  return h;
}

}  // namespace

std::vector<uint8_t> ReadElfSection(const std::filesystem::path& path, std::string_view name) {
  ElfFile file(path);
  if (file.Size() < kElfHeaderSize) file.Fail("is not an ELF file (too short)");
  std::vector<uint8_t> header = file.Read(0, kElfHeaderSize, "header");
  if (header[0] != 0x7f || header[1] != 'E' || header[2] != 'L' || header[3] != 'F')
    file.Fail("is not an ELF file");
  if (header[4] != 2) file.Fail("is not a 64-bit ELF file");
  if (header[5] != 1) file.Fail("is not a little-endian ELF file");

  ByteReader r(header, "ELF header");
  r.Skip(0x28);
  uint64_t lo = r.U32();
  uint64_t shoff = lo | ((uint64_t)r.U32() << 32);
  r.Skip(6);  // flags, header size
  r.Skip(4);  // program header entry size and count
  uint16_t shentsize = r.U16();
  uint64_t shnum = r.U16();
  uint32_t shstrndx = r.U16();
  if (shoff == 0) file.Fail("has no section headers");
  if (shentsize != kSectionHeaderSize)
    file.Fail("has section headers of " + std::to_string(shentsize) + " bytes, expected 64");

  // Very many sections: the real count and string table index live in section 0.
  SectionHeader first = ParseSectionHeader(file.Read(shoff, kSectionHeaderSize, "section header table"));
  if (shnum == 0) shnum = first.size;
  if (shstrndx == kShnXindex) shstrndx = first.link;
  if (shnum == 0) file.Fail("has no sections");
  if (shnum > (std::numeric_limits<uint64_t>::max() / kSectionHeaderSize))
    file.Fail("has an impossible section count");
  std::vector<uint8_t> table = file.Read(shoff, shnum * kSectionHeaderSize, "section header table");
  auto sectionAt = [&](uint64_t i) {
    return ParseSectionHeader(std::span(table).subspan(i * kSectionHeaderSize, kSectionHeaderSize));
  };
  if (shstrndx >= shnum) file.Fail("names a section name table that does not exist");
  SectionHeader strtabHeader = sectionAt(shstrndx);
  std::vector<uint8_t> strtab = file.Read(strtabHeader.offset, strtabHeader.size, "section name table");

  for (uint64_t i = 1; i < shnum; ++i) {
    SectionHeader s = sectionAt(i);
    if (s.name >= strtab.size()) file.Fail("has a section whose name lies outside the name table");
    size_t n = 0;
    while (s.name + n < strtab.size() && strtab[s.name + n]) ++n;
    if (s.name + n == strtab.size()) file.Fail("has a section name without terminator");
    if (std::string_view((const char*)strtab.data() + s.name, n) != name) continue;
    if (s.type == kShtNobits) file.Fail("has an empty " + std::string(name) + " section (no file data)");
    return file.Read(s.offset, s.size, (std::string(name) + " section").c_str());
  }
  file.Fail("has no " + std::string(name) + " section");
}

}  // namespace vlhost::rsrc
