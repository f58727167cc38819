// Numbers as a person types them on the command line or in a script: the
// whole text must be the number, finite, without anything after it.
#pragma once
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vlhost {

inline bool ParseWhole(const std::string& text, long* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 10);
  return !errno && *end == 0;
}

inline bool ParseReal(const std::string& text, double* value) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return !errno && *end == 0 && std::isfinite(*value);
}

}  // namespace vlhost
