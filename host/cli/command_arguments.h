// What the vlhost commands share in reading their arguments and in ending:
// the exit statuses (see main.cpp) and the value of an option.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace vlhost {

constexpr int kExitPluginError = 1;  // the plug-in reported an error or did not give back what it took
constexpr int kExitUsage = 2;        // bad usage, or a module or document that cannot be read

// The value of option args[*i]: the next argument, which must be there and
// not empty; *i moves onto it. False with `error` set otherwise.
inline bool TakeOptionValue(const std::vector<std::string>& args, size_t* i, std::string* value,
                            std::string* error) {
  if (*i + 1 >= args.size() || args[*i + 1].empty()) {
    *error = args[*i] + " needs a value";
    return false;
  }
  *value = args[++*i];
  return true;
}

}  // namespace vlhost
