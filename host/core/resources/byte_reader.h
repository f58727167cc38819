// Bounded little-endian reading of resource bytes: every read checks what is
// left and throws ResourceError naming the resource instead of running past it.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "resource_error.h"

namespace vlhost::rsrc {

class ByteReader {
 public:
  ByteReader(std::span<const uint8_t> bytes, std::string what) : bytes_(bytes), what_(std::move(what)) {}

  size_t Position() const { return pos_; }
  size_t Remaining() const { return bytes_.size() - pos_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }

  std::span<const uint8_t> Bytes(size_t n) {
    Need(n);
    auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  uint16_t U16() {
    auto b = Bytes(2);
    return (uint16_t)(b[0] | (b[1] << 8));
  }
  uint32_t U32() {
    auto b = Bytes(4);
    return (uint32_t)b[0] | ((uint32_t)b[1] << 8) | ((uint32_t)b[2] << 16) | ((uint32_t)b[3] << 24);
  }
  int32_t I32() { return (int32_t)U32(); }
  double F64() {
    auto b = Bytes(8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // u32 byte count, then that many bytes of UTF-8.
  std::string Str() {
    uint32_t n = U32();
    auto b = Bytes(n);
    return std::string(b.begin(), b.end());
  }
  void Skip(size_t n) { Bytes(n); }
  // u32 count of records of at least recordBytes bytes each, refused when the
  // bytes left cannot hold them, before anyone reserves room for them.
  uint32_t Count(size_t recordBytes, const char* records) {
    uint32_t n = U32();
    if (n > Remaining() / recordBytes)
      Fail("claims " + std::to_string(n) + " " + records + " but holds only " + std::to_string(Remaining()) +
           " more bytes");
    return n;
  }

  [[noreturn]] void Fail(const std::string& problem) const {
    throw ResourceError(what_ + ": " + problem);
  }

 private:
  void Need(size_t n) const {
    if (n > Remaining())
      Fail("truncated: needs " + std::to_string(n) + " more bytes at offset " + std::to_string(pos_) +
           ", " + std::to_string(Remaining()) + " left");
  }

  std::span<const uint8_t> bytes_;
  std::string what_;
  size_t pos_ = 0;
};

}  // namespace vlhost::rsrc
