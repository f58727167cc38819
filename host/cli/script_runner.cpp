// The script runner: the order of commands, their messages, the answers of
// file dialogs and the plug-in's error dialogs.
#include "host/cli/script_runner.h"

#include <iostream>

#include "host/cli/error_dialog.h"
#include "host/doc/file_io.h"
#include "host/workbench/workbench.h"

namespace vlhost {
namespace {

constexpr size_t kMaxScriptBytes = 4 << 20;

}  // namespace

ScriptRunner::ScriptRunner(Workbench& bench, std::filesystem::path scriptFile, bool lineNumbers)
    : bench_(bench), scriptFile_(std::move(scriptFile)), lineNumbers_(lineNumbers) {
  bench_.Dialogs().SetModalPresenter([this](const ADMDialog& dialog) {
    if (dialog.name != kErrorDialogName) return DialogManager::PresentHeadless(dialog);
    if (errorFilter_ && errorFilter_(dialog)) return DefaultAnswer(dialog);
    ++errorDialogs_;
    int32_t answer = DialogManager::PresentHeadless(dialog);
    const Document* doc = bench_.App().CurrentDocument();
    if (auto place = FailurePlace(bench_.Dialogs(), dialog); place && doc)
      std::cerr << scriptFile_.string() << ": " << DescribeFailurePlace(*place, *doc) << "\n";
    return answer;
  });
  bench_.Actions().SetFileChooser([this](const FileRequest& request) -> std::optional<std::filesystem::path> {
    if (fileAnswers_.empty()) {
      std::cerr << "vlhost: " << scriptFile_.string() << ": no file given for the " << request.title
                << " dialog (use \"file PATH\" or \"file cancel\" before it); cancelled\n";
      return std::nullopt;
    }
    FileAnswer answer = fileAnswers_.front();
    fileAnswers_.pop_front();
    return answer.file;
  });
}

ScriptRunner::~ScriptRunner() {
  bench_.Dialogs().SetModalPresenter(DialogManager::PresentHeadless);
  bench_.Actions().SetFileChooser(nullptr);
}

std::string ScriptRunner::Where(int line) const {
  return lineNumbers_ ? scriptFile_.string() + ":" + std::to_string(line) : scriptFile_.string();
}

std::filesystem::path ScriptRunner::Resolve(const std::string& path) const {
  std::filesystem::path p(path);
  return p.is_absolute() ? p : scriptFile_.parent_path() / p;
}

void ScriptRunner::QueueFileAnswer(std::optional<std::filesystem::path> file, int line) {
  fileAnswers_.push_back({std::move(file), line});
}

void ScriptRunner::AfterHostAction() { bench_.Notifiers().DeliverChanges(); }

bool ScriptRunner::RunOne(const ScriptCommand& command, int* status) {
  const int dialogsBefore = errorDialogs_;
  ScriptStep step = command.verb->run(*this, command);
  if (errorDialogs_ > dialogsBefore) {
    std::cerr << Where(command.line) << ": the plug-in reported an error\n";
    *status = 1;
  }
  if (step.exitStatus) {
    std::cerr << Where(command.line) << ": " << step.message << "\n";
    *status = step.exitStatus;
    return false;
  }
  return true;
}

int ScriptRunner::End(int status, bool completed) {
  if (completed)
    for (const FileAnswer& unused : fileAnswers_)
      std::cerr << Where(unused.line) << ": no file dialog took this answer\n";
  fileAnswers_.clear();
  return status;
}

int ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  int status = 0;
  for (const ScriptCommand& command : commands)
    if (!RunOne(command, &status)) return End(status, false);
  return End(status, true);
}

EventLoop::Outcome ScriptRunner::PassTime(std::optional<uint64_t> ms) {
  if (passer_) return passer_(ms);
  EventLoop& loop = bench_.Loop();
  return ms ? loop.RunFor(*ms) : loop.RunUntilIdle();
}

void ScriptRunner::AtEnd(std::function<ScriptStep(int status)> finish) { finishers_.push_back(std::move(finish)); }

int ScriptRunner::Finish(int status) {
  std::vector<std::function<ScriptStep(int status)>> finishers;
  finishers.swap(finishers_);
  for (auto& finish : finishers) {
    ScriptStep step = finish(status);
    if (!step.exitStatus) continue;
    std::cerr << scriptFile_.string() << ": " << step.message << "\n";
    if (!status) status = step.exitStatus;
  }
  return status;
}

bool LoadScript(const std::filesystem::path& file, LoadedScript* script, std::string* error) {
  std::string text, why;
  if (!ReadWholeFile(file.string(), kMaxScriptBytes, &text, &why)) {
    *error = file.string() + ": " + why;
    return false;
  }
  script->file = file;
  return ReadScript(text, file.string(), ScriptVerbs(), &script->commands, error);
}

int RunScript(Workbench& bench, const LoadedScript& script) {
  ScriptRunner runner(bench, script.file);
  int status = bench.Start() ? 1 : runner.Finish(runner.Run(script.commands));
  VLErr stopRc = bench.Stop();
  return status ? status : stopRc ? 1 : 0;
}

}  // namespace vlhost
