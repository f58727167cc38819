// Splitting the resource source files into lines of tokens: words, and quoted
// texts with the escapes \n \t \" \\; '#' starts a comment outside quotes.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace vlrescomp {

struct Token {
  std::string text;
  bool quoted = false;
};

struct SourceLine {
  std::string file;
  int number = 0;
  std::vector<Token> tokens;

  std::string Where() const { return file + ":" + std::to_string(number); }
};

// An error in a source file, already prefixed with "file:line: ".
class SourceError : public std::runtime_error {
 public:
  SourceError(const SourceLine& line, const std::string& message) : std::runtime_error(line.Where() + ": " + message) {}
  explicit SourceError(const std::string& message) : std::runtime_error(message) {}
};

// The non-empty lines of the file at `path`. Throws SourceError when the file
// cannot be read, is not UTF-8 or holds an unterminated text or bad escape.
std::vector<SourceLine> ReadSourceLines(const std::string& path);

// Helpers for the parsers.
int ParseInt(const SourceLine& line, const std::string& word);
double ParseReal(const SourceLine& line, const std::string& word);

}  // namespace vlrescomp
