// Pixel images in memory and their file forms: PNG (libpng) and JPEG (libjpeg)
// decoding and encoding, and base64 for data URIs.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vlhost {

// Rows from the top, 8 bits a channel, channels 3 (RGB) or 4 (RGBA, straight alpha).
struct Image {
  int width = 0, height = 0, channels = 3;
  std::vector<uint8_t> pixels;
};

// PNG or JPEG, told by its signature. A PNG whose pixels are all opaque decodes
// as RGB.
bool DecodeImage(std::span<const uint8_t> bytes, Image* image, std::string* error);
bool EncodePng(const Image& image, std::vector<uint8_t>* out, std::string* error);
// JPEG has no alpha: RGBA pixels are laid on white.
bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>* out, std::string* error);

std::string Base64Encode(std::span<const uint8_t> bytes);
// Skips white space; false on any other character outside the alphabet.
bool Base64Decode(std::string_view text, std::vector<uint8_t>* out);

}  // namespace vlhost
