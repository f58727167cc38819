// PNG, JPEG and base64 coding; see image_codec.h.
#include "image_codec.h"

#include <png.h>
// libjpeg's header needs stdio's FILE first.
#include <cstdio>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

namespace vlhost {

// ---------------------------------------------------------------- PNG

static bool DecodePng(std::span<const uint8_t> bytes, Image* image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
    *error = std::string("bad PNG: ") + png.message;
    return false;
  }
  png.format = PNG_FORMAT_RGBA;
  if (size_t(png.width) * png.height > (size_t(1) << 28)) {
    png_image_free(&png);
    *error = "PNG image too large";
    return false;
  }
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    *error = std::string("bad PNG: ") + png.message;
    return false;
  }
  image->width = int(png.width);
  image->height = int(png.height);
  bool opaque = true;
  for (size_t i = 3; i < rgba.size() && opaque; i += 4) opaque = rgba[i] == 255;
  if (!opaque) {
    image->channels = 4;
    image->pixels = std::move(rgba);
    return true;
  }
  image->channels = 3;
  image->pixels.resize(rgba.size() / 4 * 3);
  for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) std::memcpy(&image->pixels[j], &rgba[i], 3);
  return true;
}

bool EncodePng(const Image& image, std::vector<uint8_t>* out, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = png_uint_32(image.width);
  png.height = png_uint_32(image.height);
  png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  if (!png_image_write_get_memory_size(png, size, 0, image.pixels.data(), 0, nullptr)) {
    *error = std::string("PNG encoding failed: ") + png.message;
    return false;
  }
  out->resize(size);
  if (!png_image_write_to_memory(&png, out->data(), &size, 0, image.pixels.data(), 0, nullptr)) {
    *error = std::string("PNG encoding failed: ") + png.message;
    return false;
  }
  out->resize(size);
  return true;
}

// ---------------------------------------------------------------- JPEG

namespace {
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegExit(j_common_ptr info) {
  auto* e = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, e->message);
  std::longjmp(e->jump, 1);
}
}  // namespace

// Kept free of C++ objects with destructors between setjmp and longjmp.
static bool DecodeJpeg(std::span<const uint8_t> bytes, Image* image, std::string* error) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegExit;
  err.message[0] = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    *error = std::string("bad JPEG: ") + err.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), (unsigned long)bytes.size());
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (size_t(info.output_width) * info.output_height > (size_t(1) << 28)) {
    jpeg_destroy_decompress(&info);
    *error = "JPEG image too large";
    return false;
  }
  image->width = int(info.output_width);
  image->height = int(info.output_height);
  image->channels = 3;
  image->pixels.assign(size_t(image->width) * size_t(image->height) * 3, 0);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image->pixels.data() + size_t(info.output_scanline) * size_t(image->width) * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>* out, std::string* error) {
  std::vector<uint8_t> rgb(size_t(image.width) * size_t(image.height) * 3);
  for (size_t i = 0, j = 0; j < rgb.size(); i += size_t(image.channels), j += 3)
    for (int k = 0; k < 3; ++k) {
      unsigned v = image.pixels[i + size_t(k)];
      if (image.channels == 4) {
        unsigned a = image.pixels[i + 3];
        v = (v * a + 255 * (255 - a) + 127) / 255;
      }
      rgb[j + size_t(k)] = uint8_t(v);
    }
  jpeg_compress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegExit;
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(mem);
    *error = std::string("JPEG encoding failed: ") + err.message;
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &mem, &memSize);
  info.image_width = JDIMENSION(image.width);
  info.image_height = JDIMENSION(image.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rgb.data() + size_t(info.next_scanline) * size_t(image.width) * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  out->assign(mem, mem + memSize);
  jpeg_destroy_compress(&info);
  std::free(mem);
  return true;
}

bool DecodeImage(std::span<const uint8_t> bytes, Image* image, std::string* error) {
  static const uint8_t kPng[] = {0x89, 'P', 'N', 'G'};
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), kPng, 4) == 0) return DecodePng(bytes, image, error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
    return DecodeJpeg(bytes, image, error);
  *error = "not a PNG or JPEG image";
  return false;
}

// ---------------------------------------------------------------- base64

static const char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
    for (int k = 3; k >= 0; --k) out += kB64[(v >> (6 * k)) & 63];
  }
  if (i < bytes.size()) {
    unsigned v = unsigned(bytes[i]) << 16 | (i + 1 < bytes.size() ? unsigned(bytes[i + 1]) << 8 : 0);
    out += kB64[(v >> 18) & 63];
    out += kB64[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kB64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Base64Decode(std::string_view text, std::vector<uint8_t>* out) {
  out->clear();
  unsigned acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') break;
    const char* p = std::strchr(kB64, c);
    if (!p || !c) return false;
    acc = (acc << 6) | unsigned(p - kB64);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out->push_back(uint8_t((acc >> bits) & 255));
    }
  }
  return true;
}

}  // namespace vlhost
