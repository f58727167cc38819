// Running an event script against a workbench (`vlhost script FILE`): the
// commands run in order as a person's actions; what the host itself changes
// (opening, selecting) is notified after each action. File dialogs take the
// answers that `file` queued. Paths in a script are relative to its folder.
#pragma once
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/cli/script_reader.h"
#include "host/core/event_loop.h"

struct ADMDialog;

namespace vlhost {

class Workbench;

class ScriptRunner {
 public:
  // `scriptFile` names the script in messages; its folder resolves relative
  // paths. A command that runs its own steps (`vlhost fold`) passes its name
  // and no line numbers: its user never saw those lines.
  ScriptRunner(Workbench& bench, std::filesystem::path scriptFile, bool lineNumbers = true);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  // Runs the commands in order, printing "FILE:LINE: ..." on stderr for each
  // problem. A command that fails ends the run with its status; an error
  // that the plug-in reported (its error dialog) makes the status 1 and the
  // run goes on, as a person would after pressing OK. Returns 0, 1 or 2. A
  // script may be run in several parts, each one Run, then Finish.
  int Run(const std::vector<ScriptCommand>& commands);
  // Run in steps, for front ends that run the commands between their own
  // events: RunOne runs one command and is false when it ends the script,
  // with `status` collecting the exit status; End follows the last command
  // run (`completed`: every command ran) and returns the final status.
  bool RunOne(const ScriptCommand& command, int* status);
  int End(int status, bool completed);

  // How `run` lets time pass: the host's event loop by default; the GUI
  // passes it in its own loop, so that its windows go on working meanwhile.
  // `ms` none: until nothing is due within the loop's idle horizon.
  using TimePasser = std::function<EventLoop::Outcome(std::optional<uint64_t> ms)>;
  void SetTimePasser(TimePasser passer) { passer_ = std::move(passer); }
  EventLoop::Outcome PassTime(std::optional<uint64_t> ms);

  // Sees each of the plug-in's error dialogs first: true answers it unseen
  // with its default button, and it counts as no error.
  void SetErrorDialogFilter(std::function<bool(const ADMDialog&)> filter) { errorFilter_ = std::move(filter); }

  // For the verbs.
  Workbench& Bench() { return bench_; }
  std::filesystem::path Resolve(const std::string& path) const;
  // The answer for the next file dialog: a file, or none to cancel.
  void QueueFileAnswer(std::optional<std::filesystem::path> file, int line);
  // Delivers the notifications of what the host's own action changed.
  void AfterHostAction();
  // Work that a verb leaves running until the script ends (recording the
  // viewer's frames, say): `finish` runs at Finish with the script's status
  // so far, in the order added.
  void AtEnd(std::function<ScriptStep(int status)> finish);
  // Ends the script after its last Run: runs the finishers and gives
  // `status`, or a finisher's failure when `status` is 0. A runner destroyed
  // without it drops the finishers' work unreported.
  int Finish(int status);

 private:
  struct FileAnswer {
    std::optional<std::filesystem::path> file;
    int line;
  };
  std::string Where(int line) const;

  Workbench& bench_;
  std::filesystem::path scriptFile_;
  bool lineNumbers_;
  std::deque<FileAnswer> fileAnswers_;
  std::vector<std::function<ScriptStep(int status)>> finishers_;
  TimePasser passer_;
  std::function<bool(const ADMDialog&)> errorFilter_;
  int errorDialogs_ = 0;
};

// The verbs of the event script.
std::span<const ScriptVerb> ScriptVerbs();

struct LoadedScript {
  std::filesystem::path file;
  std::vector<ScriptCommand> commands;
};

// Reads and checks a script file; false with a message naming the file (and
// the line) when it cannot be read or has a bad line.
bool LoadScript(const std::filesystem::path& file, LoadedScript* script, std::string* error);

// Starts the plug-in, runs the script and stops the plug-in. Exit status as
// ScriptRunner::Run; a failed start-up gives 1 without running the script.
int RunScript(Workbench& bench, const LoadedScript& script);

}  // namespace vlhost
