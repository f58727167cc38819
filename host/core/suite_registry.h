// The suites the host serves, by name and version, with a count of what the
// plug-in holds. A suite or version that is not served answers "S!Fd".
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "basic_suite.h"

namespace vlhost {

class SuiteRegistry {
 public:
  void Register(const std::string& name, int32_t version, const void* suite);
  // Stops serving a suite, as a host that lacks it would.
  void Withhold(const std::string& name) { withheld_.insert(name); }

  bool Serves(const std::string& name, int32_t version) const {
    return suites_.count({name, version}) != 0;
  }

  VLErr Acquire(const char* name, int32_t version, const void** suite);
  VLErr Release(const char* name, int32_t version);

  // Acquisitions not yet released, over all suites.
  int HeldCount() const;
  // How often the suite was acquired since the registry was made.
  int AcquireCount(const std::string& name) const;
  // "name v" of every suite still held; empty when all were released.
  std::string HeldReport() const;

 private:
  using Key = std::pair<std::string, int32_t>;
  std::map<Key, const void*> suites_;
  std::map<Key, int> held_;
  std::map<std::string, int> acquired_;
  std::set<std::string> withheld_;
};

}  // namespace vlhost
