// Suite versions looked up in the module's suite table.
#include "host/suites/suite_version.h"

#include <cstring>

#include "suite_table.h"

namespace vlhost {

int32_t SuiteVersionFor(int hostVersion, const char* name) {
#define VL_VERSION_OF(slot, type, suiteName, v9, v8, v10) \
  if (std::strcmp(name, suiteName) == 0) return VL_SUITE_VERSION_FOR_HOST(hostVersion, v9, v8, v10);
  VL_SUITE_TABLE(VL_VERSION_OF)
#undef VL_VERSION_OF
  return 0;
}

}  // namespace vlhost
