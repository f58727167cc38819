// A person at an X display: a private Xvfb server, the workbench started on
// it, and keys, clicks and window titles through xdotool, as the server sees
// them; screenshots through ffmpeg's X11 grabber. Every wait polls with a time limit, so that a window that never
// comes fails the test instead of hanging it.
#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/doc/image_codec.h"

namespace vltest {

struct WindowGeometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class XSession {
 public:
  // Starts Xvfb with a screen of this size; Ready() tells whether it runs.
  XSession(int width, int height);
  ~XSession();  // ends the program started and the server
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // False with the reason when Xvfb or xdotool are missing or do not start.
  bool Ready(std::string* why) const;

  // Runs `command` through the shell in `dir` on this display, in the background.
  void Start(const std::filesystem::path& dir, const std::string& command);
  // The started program's exit status once it ends within `seconds`; none
  // when it is still running then.
  std::optional<int> WaitForExit(double seconds);

  // The visible windows whose title matches the regular expression, within
  // `seconds`; empty when none came.
  std::vector<std::string> WaitForWindows(const std::string& titleRegex, double seconds);
  std::optional<std::string> WaitForWindow(const std::string& titleRegex, double seconds);
  // Whether no visible window matches within `seconds`.
  bool WaitUntilGone(const std::string& titleRegex, double seconds);
  std::string Title(const std::string& window);
  WindowGeometry Geometry(const std::string& window);

  // Gives the window the keyboard's focus; false when it does not take it.
  bool Focus(const std::string& window);
  bool Shown(const std::string& window);
  // Keys (xdotool's names: "alt+f", "Return") to the window, which takes the
  // focus first; nothing is typed when it does not take it.
  bool Keys(const std::string& window, const std::string& keys);
  bool Type(const std::string& window, const std::string& text);
  // A click of the left button at a point of the window.
  void Click(const std::string& window, int x, int y);
  // Moves the pointer onto a point of the window, without clicking.
  void Point(const std::string& window, int x, int y);
  // The whole screen.
  vlhost::Image Screenshot(const std::filesystem::path& scratch);

 private:
  std::string Run(const std::string& command);
  std::string display_, size_;
  pid_t server_ = -1, program_ = -1;
  std::string why_;
};

}  // namespace vltest
