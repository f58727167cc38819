// Compiled once per module with VL_HOST_VERSION set to 8, 9 or 10.
#include "shell/host_version.h"

#ifndef VL_HOST_VERSION
#error "VL_HOST_VERSION must be 8, 9 or 10"
#endif

const int32_t kHostVersion = VL_HOST_VERSION;

#if VL_HOST_VERSION == 10
const char* const kPaletteMenuGroup = "Tool Palettes";
#else
const char* const kPaletteMenuGroup = "Palettes";
#endif

const int32_t kAboutHostLineIndex = VL_HOST_VERSION == 8 ? 11 : VL_HOST_VERSION == 9 ? 12 : 13;
