// Result codes shared by the host and the plug-in: 0 is success, four-character
// codes are the four characters read as one big-endian 32-bit value.
#pragma once
#include <cstdint>

typedef int32_t VLErr;

constexpr VLErr FourCC(char a, char b, char c, char d) {
  return (VLErr)(((uint32_t)(uint8_t)a << 24) | ((uint32_t)(uint8_t)b << 16) |
                 ((uint32_t)(uint8_t)c << 8) | (uint32_t)(uint8_t)d);
}

constexpr VLErr kNoErr = 0;
constexpr VLErr kSuiteNotFoundErr = FourCC('S', '!', 'F', 'd');  // never shown to the user
constexpr VLErr kUserCancelErr = FourCC('S', 'T', 'O', 'P');     // never shown to the user
constexpr VLErr kNoDocumentErr = FourCC('D', 'O', 'C', '?');
constexpr VLErr kTooManySegmentsErr = FourCC('S', 'E', 'G', 'M');
constexpr VLErr kLayerLockedErr = FourCC('N', 'E', 'S', 'S');
constexpr VLErr kTagNotFoundErr = FourCC('T', 'G', 'N', 'F');
constexpr VLErr kBadParameterErr = FourCC('P', 'A', 'R', 'M');
constexpr VLErr kNotFoundErr = FourCC('!', 'F', 'N', 'D');
constexpr VLErr kOutOfMemoryErr = -108;  // the system's out-of-memory code
