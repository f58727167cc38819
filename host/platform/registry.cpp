// The handle tables and the error text of the platform library.
#include "registry.h"

#include <string>

namespace plat {
namespace {
std::string gLastError = "no error";
uintptr_t gSerial = 0;
}  // namespace

uintptr_t NextSerial() { return ++gSerial; }

Registry& Reg() {
  static Registry registry;
  return registry;
}

bool Fail(const char* function, const char* reason) {
  gLastError = std::string(function) + ": " + reason;
  return false;
}

}  // namespace plat

const char* PlatGetLastError(void) { return plat::gLastError.c_str(); }
