// Reading whole files with a size limit, and writing files so that a failure
// never leaves a half-written file: the data goes to a temporary file in the same
// folder, which is renamed over the target only when complete.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace vlhost {

// False with a message (without the file name) when the file cannot be read or is
// larger than maxBytes.
bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string* data, std::string* error);

bool WriteFileAtomically(const std::string& path, std::string_view data, std::string* error);

}  // namespace vlhost
