// Splitting script lines into words and matching them against the verb table.
#include "host/cli/script_reader.h"

namespace vlhost {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

const ScriptVerb* FindVerb(std::span<const ScriptVerb> verbs, const std::string& name) {
  for (const ScriptVerb& verb : verbs)
    if (name == verb.name) return &verb;
  return nullptr;
}

// What is wrong with a command's arguments; empty when they are good.
std::string CheckArguments(const ScriptVerb& verb, const std::vector<std::string>& args) {
  const int n = static_cast<int>(args.size());
  if (n < verb.minArgs || (verb.maxArgs >= 0 && n > verb.maxArgs)) {
    std::string expected = verb.minArgs == verb.maxArgs ? std::to_string(verb.minArgs)
                           : verb.maxArgs < 0          ? "at least " + std::to_string(verb.minArgs)
                                                       : std::to_string(verb.minArgs) + " to " +
                                                    std::to_string(verb.maxArgs);
    return std::string(verb.name) + " takes " + expected + (expected == "1" ? " argument" : " arguments") +
           ", not " + std::to_string(n) + " (" + verb.usage + ")";
  }
  return verb.check ? verb.check(args) : std::string();
}

}  // namespace

bool SplitScriptLine(std::string_view line, std::vector<std::string>* words, std::string* error) {
  words->clear();
  size_t i = 0;
  while (i < line.size()) {
    if (IsBlank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string word;
    if (line[i] == '"') {
      bool closed = false;
      for (++i; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          word += line[++i];
        } else if (c == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += c;
        }
      }
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
      if (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        *error = "a closing quote must end its word";
        return false;
      }
    } else {
      while (i < line.size() && !IsBlank(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          *error = "a quote may only open a word";
          return false;
        }
        word += line[i++];
      }
    }
    words->push_back(std::move(word));
  }
  return true;
}

bool ReadScript(std::string_view text, const std::string& fileName, std::span<const ScriptVerb> verbs,
                std::vector<ScriptCommand>* commands, std::string* error) {
  commands->clear();
  int number = 0;
  std::vector<std::string> words;
  while (!text.empty()) {
    ++number;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    auto fail = [&](const std::string& why) {
      *error = fileName + ":" + std::to_string(number) + ": " + why;
      return false;
    };
    std::string why;
    if (!SplitScriptLine(line, &words, &why)) return fail(why);
    if (words.empty()) continue;
    const ScriptVerb* verb = FindVerb(verbs, words[0]);
    if (!verb) return fail("unknown verb \"" + words[0] + "\"");
    ScriptCommand command{number, verb, std::vector<std::string>(words.begin() + 1, words.end())};
    why = CheckArguments(*verb, command.args);
    if (!why.empty()) return fail(why);
    commands->push_back(std::move(command));
  }
  return true;
}

}  // namespace vlhost
