// What differs between the builds for host 8.0, 9.0 and 10.0.
#pragma once
#include <cstdint>

extern const int32_t kHostVersion;            // 8, 9 or 10
extern const char* const kPaletteMenuGroup;   // the host's group that holds our submenu
extern const int32_t kAboutHostLineIndex;    // index in the about list of "for Adobe Illustrator N.0 "
