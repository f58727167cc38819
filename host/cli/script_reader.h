// Reading an event script: one command a line, words separated by blanks,
// double quotes around words with blanks (inside them \" and \\ stand for " and
// \), "#" outside quotes starts a comment. The first word is the verb; the
// verbs come from a table, each with its argument count and a check of their
// form, so that a script is rejected as a whole, naming file and line, before
// any of it runs.
#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vlhost {

class ScriptRunner;
struct ScriptVerb;

struct ScriptCommand {
  int line = 0;                   // 1-based
  const ScriptVerb* verb = nullptr;
  std::vector<std::string> args;  // the words after the verb
};

// What running one command did: nothing to say, or a failure that ends the
// script with an exit status (1: the plug-in misbehaved; 2: the command could
// not be carried out) and a message without file and line.
struct ScriptStep {
  int exitStatus = 0;
  std::string message;

  static ScriptStep Ok() { return {}; }
  static ScriptStep Fail(std::string why) { return {2, std::move(why)}; }
  static ScriptStep PluginFail(std::string why) { return {1, std::move(why)}; }
};

struct ScriptVerb {
  const char* name;
  const char* usage;  // "click X Y", for messages
  int minArgs;
  int maxArgs;        // -1: any number
  // What is wrong with the arguments' form; empty when they are good. Null:
  // any words will do.
  std::string (*check)(const std::vector<std::string>& args);
  ScriptStep (*run)(ScriptRunner& runner, const ScriptCommand& command);
};

// The words of one line; false with `error` for an unterminated quote.
bool SplitScriptLine(std::string_view line, std::vector<std::string>* words, std::string* error);

// Every command of the script; false at the first bad line with `error` as
// "FILE:LINE: what is wrong".
bool ReadScript(std::string_view text, const std::string& fileName, std::span<const ScriptVerb> verbs,
                std::vector<ScriptCommand>* commands, std::string* error);

}  // namespace vlhost
