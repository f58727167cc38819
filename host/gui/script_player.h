// Replaying a script in the open windows: one command at a time from the
// GUI's loop, so that the windows repaint between commands, and `run` passes
// its time in the GUI's loop too (the runner's time passer), so that the
// animation plays on screen as it does for a person.
#pragma once
#include <memory>

#include "host/cli/script_runner.h"

namespace vlhost::gui {

class GuiApp;

class ScriptPlayer {
 public:
  ScriptPlayer(GuiApp& app, LoadedScript script);
  ~ScriptPlayer();

  // Runs the next command; false once the script has ended, when ExitStatus()
  // is its exit status (as `vlhost script` gives it).
  bool Advance();
  bool Running() const { return !over_; }
  int ExitStatus() const { return status_; }

 private:
  GuiApp& app_;
  LoadedScript script_;
  std::unique_ptr<ScriptRunner> runner_;
  size_t next_ = 0;
  int status_ = 0;
  bool over_ = false;
};

}  // namespace vlhost::gui
