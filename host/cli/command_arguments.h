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
// not empty; *i moves onto it. False with `error` set otherwise ("-o needs
// `what`").
inline bool TakeOptionValue(const std::vector<std::string>& args, size_t* i, std::string* value,
                            std::string* error, const char* what = "a value") {
  if (*i + 1 >= args.size() || args[*i + 1].empty()) {
    *error = args[*i] + " needs " + what;
    return false;
  }
  *value = args[++*i];
  return true;
}

// TakeOptionValue into `slot`, for an option given at most once (an empty slot
// is one not given yet).
inline bool TakeOptionValueOnce(const std::vector<std::string>& args, size_t* i, std::string* slot,
                                std::string* error, const char* what = "a value") {
  if (!slot->empty()) {
    *error = args[*i] + " given twice";
    return false;
  }
  return TakeOptionValue(args, i, slot, error, what);
}

// Reads the arguments of a command on one document. `readOption(args, &i)`
// reads an argument that starts with '-' (moving i past its value) and gives
// false for one it does not know; any other argument is the document. False
// with `error` set at the first fault: one that readOption set, an unknown
// option, a second document, or none at all.
template <typename ReadOption>
bool ReadDocumentArguments(const std::vector<std::string>& args, std::string* document, ReadOption readOption,
                           std::string* error) {
  for (size_t i = 0; i < args.size() && error->empty(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() > 1 && arg[0] == '-') {
      if (!readOption(args, &i) && error->empty()) *error = "unknown option \"" + arg + "\"";
    } else if (document->empty() && !arg.empty()) {
      *document = arg;
    } else {
      *error = "one document only (\"" + arg + "\")";
    }
  }
  if (error->empty() && document->empty()) *error = "no document given";
  return error->empty();
}

// ReadDocumentArguments for a command that writes one file, named by -o
// (unless readOption reads -o itself), which must be given; `outputUsage`
// shows how in the message ("-o OUT.svg").
template <typename ReadOption>
bool ReadDocumentAndOutputArguments(const std::vector<std::string>& args, std::string* document, std::string* output,
                                    const char* outputUsage, ReadOption readOption, std::string* error) {
  auto readAny = [&](const std::vector<std::string>& args, size_t* i) {
    if (readOption(args, i) || !error->empty()) return true;
    if (args[*i] != "-o") return false;
    TakeOptionValueOnce(args, i, output, error);
    return true;
  };
  if (!ReadDocumentArguments(args, document, readAny, error)) return false;
  if (output->empty()) *error = std::string("no output file given (") + outputUsage + ")";
  return error->empty();
}

}  // namespace vlhost
