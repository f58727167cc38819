// The fields of the records that an application suite hands out (menu items,
// notifiers, timers, tools), read and set through their handles. `Find` gives
// the record behind a handle, or null for one the suite does not own; such a
// handle, like a missing out, answers kBadParameterErr.
#pragma once
#include <cstdint>

#include "result_codes.h"

namespace vlhost {

// Sets an on/off field: any nonzero value is on.
template <auto Find, auto Field, typename Handle>
VLErr SetFlag(Handle handle, int32_t on) {
  auto* record = Find(handle);
  if (!record) return kBadParameterErr;
  record->*Field = on != 0;
  return kNoErr;
}

// Reads an on/off (1 or 0) or a whole-number field.
template <auto Find, auto Field, typename Handle>
VLErr GetField(Handle handle, int32_t* value) {
  auto* record = Find(handle);
  if (!record || !value) return kBadParameterErr;
  *value = record->*Field;
  return kNoErr;
}

}  // namespace vlhost
