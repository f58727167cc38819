// The version of each suite that the module's table asks for, by host version.
#pragma once
#include <cstdint>

namespace vlhost {

// The version of suite `name` at host version 8, 9 or 10; 0 for a suite that
// the table does not list.
int32_t SuiteVersionFor(int hostVersion, const char* name);

}  // namespace vlhost
