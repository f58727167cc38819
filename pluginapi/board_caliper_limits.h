// The board calipers the plug-in takes, in millimetres. The host's command
// line and scripts check a caliper with the same rule before they hand it to
// the plug-in's Board Caliper dialog, so both refuse the same texts.
#pragma once
#include <cmath>
#include <cstdlib>

// Thicker than any board that folds on creases (double-wall corrugated).
constexpr double kMaxCaliperMm = 10.0;

// Whether mm is a caliper the setting takes: a number from 0 to kMaxCaliperMm.
inline bool ValidCaliper(double mm) { return std::isfinite(mm) && mm >= 0 && mm <= kMaxCaliperMm; }

// The caliper text as people type it (leading blanks, a decimal number, then
// nothing but blanks): false for anything else or a value out of range.
inline bool ParseCaliper(const char* text, double* mm) {
  if (!text) return false;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  if (end == text) return false;
  while (*end == ' ' || *end == '\t') end++;
  if (*end || !ValidCaliper(value)) return false;
  *mm = value;
  return true;
}
