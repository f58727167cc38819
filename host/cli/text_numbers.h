// Numbers as a person types them on the command line or in a script: the
// whole text must be the number, finite, without anything after it.
#pragma once
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board_caliper_limits.h"  // ParseCaliper, kMaxCaliperMm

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

// A board caliper as the plug-in's Board Caliper dialog takes it.
inline bool ParseCaliperMm(const std::string& text, double* mm) { return ParseCaliper(text.c_str(), mm); }
inline std::string CaliperError(const std::string& text) {
  char max[32];
  std::snprintf(max, sizeof max, "%g", kMaxCaliperMm);
  return std::string("the board caliper is a number of millimetres from 0 to ") + max + ", not \"" + text + "\"";
}

}  // namespace vlhost
