// Tokenizing of resource source files (see source_lexer.h).
#include "source_lexer.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vlrescomp {
namespace {

// True when `s` is well-formed UTF-8.
bool IsUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = (unsigned char)s[i];
    size_t extra = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : 4;
    if (extra == 4 || extra > s.size() - i - 1) return false;
    for (size_t k = 1; k <= extra; ++k)
      if (((unsigned char)s[i + k] & 0xc0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::vector<SourceLine> ReadSourceLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path + ": cannot be opened");
  std::vector<SourceLine> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    SourceLine line{path, number, {}};
    if (!IsUtf8(text)) throw SourceError(line, "is not valid UTF-8");
    size_t i = 0;
    while (i < text.size()) {
      char c = text[i];
      if (c == ' ' || c == '\t') {
        ++i;
      } else if (c == '#') {
        break;
      } else if (c == '"') {
        Token t{"", true};
        ++i;
        while (true) {
          if (i >= text.size()) throw SourceError(line, "unterminated text");
          char d = text[i++];
          if (d == '"') break;
          if (d == '\\') {
            if (i >= text.size()) throw SourceError(line, "unterminated text");
            char e = text[i++];
            switch (e) {
              case 'n': t.text += '\n'; break;
              case 't': t.text += '\t'; break;
              case '"': t.text += '"'; break;
              case '\\': t.text += '\\'; break;
              default: throw SourceError(line, std::string("unknown escape \\") + e);
            }
          } else {
            t.text += d;
          }
        }
        line.tokens.push_back(std::move(t));
      } else {
        Token t;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '"' && text[i] != '#')
          t.text += text[i++];
        line.tokens.push_back(std::move(t));
      }
    }
    if (!line.tokens.empty()) lines.push_back(std::move(line));
  }
  if (in.bad()) throw SourceError(path + ": cannot be read");
  return lines;
}

int ParseInt(const SourceLine& line, const std::string& word) {
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(word.c_str(), &end, 0);
  if (word.empty() || *end || errno || v < INT32_MIN || v > INT32_MAX)
    throw SourceError(line, "'" + word + "' is not a 32-bit integer");
  return (int)v;
}

double ParseReal(const SourceLine& line, const std::string& word) {
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(word.c_str(), &end);
  if (word.empty() || *end || errno || !std::isfinite(v)) throw SourceError(line, "'" + word + "' is not a number");
  return v;
}

}  // namespace vlrescomp
