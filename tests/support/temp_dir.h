// Temporary folders of the tests, new and empty for each run.
#pragma once
#include <filesystem>
#include <string>

namespace vltest {

// A new empty folder vl_<name>_<process id> in gtest's temporary folder; the
// process id keeps runs side by side (other build trees, say) apart.
std::filesystem::path TempDir(const std::string& name);
// The running test's own: TempDir of <prefix>_<test name>, with the slashes
// of a parameterised test's name as underscores.
std::filesystem::path TestTempDir(const std::string& prefix);

}  // namespace vltest
