// Reading one named section out of an ELF64 file without loading or running it:
// how the host finds a module's resources before it decides to load the module.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vlhost::rsrc {

// The bytes of the section called `name` in the little-endian ELF64 file at
// `path`. Throws ResourceError, naming the file, when the file cannot be read,
// is not such an ELF file, is truncated or inconsistent, or has no such section.
std::vector<uint8_t> ReadElfSection(const std::filesystem::path& path, std::string_view name);

}  // namespace vlhost::rsrc
