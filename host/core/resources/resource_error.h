// The one error the resource reader throws: a message that names the file or
// blob, the resource and what is wrong with it.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace vlhost::rsrc {

class ResourceError : public std::runtime_error {
 public:
  explicit ResourceError(const std::string& message) : std::runtime_error(message) {}
};

// "'SPEA'" for a four-character type code, for messages.
std::string TypeName(uint32_t type);

}  // namespace vlhost::rsrc
