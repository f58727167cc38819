// The X session of the input tests; see x_session.h.
#include "tests/gui/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "host/doc/file_io.h"

namespace vltest {
namespace {

constexpr double kPollSeconds = 0.05;
constexpr int kServerStartMs = 20000;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Pause() { std::this_thread::sleep_for(std::chrono::duration<double>(kPollSeconds)); }

// Ends a process group started here and reaps its leader.
void End(pid_t* pid, int signal) {
  if (*pid <= 0) return;
  kill(-*pid, signal);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(*pid, nullptr, WNOHANG) == *pid) {
      *pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-*pid, SIGKILL);
  waitpid(*pid, nullptr, 0);
  *pid = -1;
}

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

XSession::XSession(int width, int height) {
  if (std::system("command -v Xvfb > /dev/null && command -v xdotool > /dev/null && command -v ffmpeg > /dev/null") != 0) {
    why_ = "Xvfb, xdotool or ffmpeg is not installed";
    return;
  }
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    why_ = "no pipe for Xvfb";
    return;
  }
  size_ = std::to_string(width) + "x" + std::to_string(height);
  const std::string screen = size_ + "x24";
  const std::string fd = std::to_string(pipeFds[1]);
  server_ = fork();
  if (server_ == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test killed on its timeout leaves no server
    close(pipeFds[0]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, STDOUT_FILENO);
    dup2(devnull, STDERR_FILENO);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
           (char*)nullptr);
    _exit(127);
  }
  close(pipeFds[1]);
  std::string number;
  pollfd wait = {pipeFds[0], POLLIN, 0};
  char c;
  while (poll(&wait, 1, kServerStartMs) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) {
    why_ = "Xvfb did not start";
    End(&server_, SIGTERM);
    return;
  }
  display_ = ":" + number;
}

XSession::~XSession() {
  End(&program_, SIGTERM);
  End(&server_, SIGTERM);
}

bool XSession::Ready(std::string* why) const {
  *why = why_;
  return why_.empty();
}

std::string XSession::Run(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(("DISPLAY=" + display_ + " " + command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

void XSession::Start(const std::filesystem::path& dir, const std::string& command) {
  program_ = fork();
  if (program_ == 0) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    setenv("DISPLAY", display_.c_str(), 1);
    const std::string line = "cd " + Quoted(dir.string()) + " && exec " + command;
    execl("/bin/sh", "sh", "-c", line.c_str(), (char*)nullptr);
    _exit(127);
  }
}

std::optional<int> XSession::WaitForExit(double seconds) {
  if (program_ <= 0) return std::nullopt;
  for (const double end = Now() + seconds;; Pause()) {
    int status = 0;
    if (waitpid(program_, &status, WNOHANG) == program_) {
      program_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (Now() > end) return std::nullopt;
  }
}

std::vector<std::string> XSession::WaitForWindows(const std::string& titleRegex, double seconds) {
  for (const double end = Now() + seconds;; Pause()) {
    std::istringstream ids(Run("xdotool search --onlyvisible --name " + Quoted(titleRegex)));
    std::vector<std::string> windows;
    for (std::string id; ids >> id;) windows.push_back(id);
    if (!windows.empty() || Now() > end) return windows;
  }
}

std::optional<std::string> XSession::WaitForWindow(const std::string& titleRegex, double seconds) {
  auto windows = WaitForWindows(titleRegex, seconds);
  if (windows.empty()) return std::nullopt;
  return windows.front();
}

bool XSession::WaitUntilGone(const std::string& titleRegex, double seconds) {
  for (const double end = Now() + seconds;; Pause()) {
    if (Run("xdotool search --onlyvisible --name " + Quoted(titleRegex)).empty()) return true;
    if (Now() > end) return false;
  }
}

std::string XSession::Title(const std::string& window) {
  std::string title = Run("xdotool getwindowname " + window);
  while (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

WindowGeometry XSession::Geometry(const std::string& window) {
  WindowGeometry g;
  std::istringstream lines(Run("xdotool getwindowgeometry --shell " + window));
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    const int value = std::atoi(line.c_str() + eq + 1);
    if (key == "X") g.x = value;
    if (key == "Y") g.y = value;
    if (key == "WIDTH") g.width = value;
    if (key == "HEIGHT") g.height = value;
  }
  return g;
}

bool XSession::Focus(const std::string& window) {
  // A window just mapped may not take the focus yet.
  for (int i = 0; i < 100; ++i, Pause()) {
    Run("xdotool windowfocus " + window);
    std::string focused = Run("xdotool getwindowfocus");
    while (!focused.empty() && focused.back() == '\n') focused.pop_back();
    if (focused == window) return true;
  }
  return false;
}

bool XSession::Shown(const std::string& window) {
  std::istringstream ids(Run("xdotool search --onlyvisible --name '.*'"));
  for (std::string id; ids >> id;)
    if (id == window) return true;
  return false;
}

bool XSession::Keys(const std::string& window, const std::string& keys) {
  if (!Focus(window)) return false;
  Run("xdotool key --delay 60 " + keys);
  return true;
}

bool XSession::Type(const std::string& window, const std::string& text) {
  if (!Focus(window)) return false;
  Run("xdotool type --delay 30 " + Quoted(text));
  return true;
}

void XSession::Click(const std::string& window, int x, int y) {
  Run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}

void XSession::Point(const std::string& window, int x, int y) {
  Run("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y));
}

vlhost::Image XSession::Screenshot(const std::filesystem::path& scratch) {
  const std::string png = (scratch / "screen.png").string();
  Run("ffmpeg -loglevel error -f x11grab -video_size " + size_ + " -i " + display_ + " -frames:v 1 -y " + Quoted(png));
  std::string bytes, error;
  vlhost::Image image;
  if (vlhost::ReadWholeFile(png, 64 << 20, &bytes, &error))
    vlhost::DecodeImage({(const uint8_t*)bytes.data(), bytes.size()}, &image, &error);
  return image;
}

}  // namespace vltest
