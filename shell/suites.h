// The plug-in's suite slots: filled by the suite bracket on the outermost entry
// and emptied on its exit, so any code reached from an entry may use them.
#pragma once
#include "host_suites.h"

#define VL_DECLARE_SUITE_SLOT(slot, type, name, v9, v8, v10) extern const type* slot;
VL_SUITE_TABLE(VL_DECLARE_SUITE_SLOT)
#undef VL_DECLARE_SUITE_SLOT
