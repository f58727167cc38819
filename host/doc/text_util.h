// Small text helpers the readers and writers share.
#pragma once
#include <string>
#include <string_view>

namespace vlhost {

// s without the white space around it.
std::string_view Trim(std::string_view s);
std::string Lower(std::string_view s);
std::string UpperCase(std::string_view s);
// An XML name without its namespace prefix.
std::string_view LocalName(const char* name);

}  // namespace vlhost
