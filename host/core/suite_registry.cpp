// Suite registry: name/version lookup and acquisition accounting.
#include "host/core/suite_registry.h"

namespace vlhost {

// Hands out suite pointers by exact name and version and counts what callers still hold.
// Registering a pair again replaces its pointer. Acquire raises a held count for the pair and a
// running total for the name; Release lowers only the held count.
void SuiteRegistry::Register(const std::string& name, int32_t version, const void* suite) {
  suites_[{name, version}] = suite;
}

VLErr SuiteRegistry::Acquire(const char* name, int32_t version, const void** suite) {
  if (!name || !suite) return kBadParameterErr;
  *suite = nullptr;
  // A withheld name is refused in every version, even when registered.
  if (withheld_.count(name)) return kSuiteNotFoundErr;
  auto it = suites_.find({name, version});
  if (it == suites_.end()) return kSuiteNotFoundErr;
  *suite = it->second;
  ++held_[it->first];
  ++acquired_[name];
  return kNoErr;
}

VLErr SuiteRegistry::Release(const char* name, int32_t version) {
  if (!name) return kBadParameterErr;
  auto it = held_.find({name, version});
  if (it == held_.end() || it->second == 0) return kBadParameterErr;  // released more often than acquired
  // Dropping the entry at zero keeps it out of HeldReport and makes a further Release fail at the
  // lookup.
  if (--it->second == 0) held_.erase(it);
  return kNoErr;
}

int SuiteRegistry::HeldCount() const {
  int n = 0;
  for (const auto& [key, count] : held_) n += count;
  return n;
}

int SuiteRegistry::AcquireCount(const std::string& name) const {
  auto it = acquired_.find(name);
  return it == acquired_.end() ? 0 : it->second;
}

std::string SuiteRegistry::HeldReport() const {
  std::string report;
  for (const auto& [key, count] : held_) {
    if (!report.empty()) report += ", ";
    report += "\"" + key.first + "\" v" + std::to_string(key.second) + " x" + std::to_string(count);
  }
  return report;
}

}  // namespace vlhost
