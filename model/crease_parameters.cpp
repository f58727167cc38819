// Reading the crease tags of a path.
#include "model/crease_parameters.h"

#include <cstdlib>
#include <cstring>

#include "model/document_art.h"
#include "model/model_records.h"

void ReadCreaseParameters(HostArtRef path, int32_t* order, float* angle) {
  char text[kTagTextMax];
  float sign = 1;
  if (ReadTag(path, kCreaseDirTag, text) == kNoErr && std::strcmp(text, kCreaseOutsideText) == 0) sign = -1;

  double degrees = kDefaultFoldAngle;
  if (ReadTag(path, kCreaseAngleTag, text) == kNoErr) degrees = std::strtod(text, nullptr);
  if (!(degrees >= kMinFoldAngle && degrees <= kMaxFoldAngle)) degrees = kDefaultFoldAngle;  // NaN too

  long value = kAutomaticOrder;
  if (ReadTag(path, kCreaseOrderTag, text) == kNoErr) value = std::strtol(text, nullptr, 10);
  if (value < kLowestFoldOrder || value > kAutomaticOrder) value = kAutomaticOrder;

  *order = (int32_t)value;
  *angle = (float)degrees * sign;
}
