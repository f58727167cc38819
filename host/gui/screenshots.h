// Screenshots of the GUI's windows as the X server shows them: each window
// raised and read back into DIR/NAME.png, the whole screen into
// DIR/screen.png, and DIR/windows.txt listing every mapped top-level window
// the server knows ("LEFT TOP WIDTH HEIGHT TITLE" a line), for tests and the
// documentation.
#pragma once
#include <FL/Fl_Window.H>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vlhost::gui {

// Opens FLTK's connection to the X server; false when there is none (FLTK
// itself would end the process).
bool OpenDisplay();

// `windows` in the order they are raised (the last ends on top); each with
// the name of its file. False with `error` when a file cannot be written.
bool TakeScreenshots(const std::filesystem::path& dir, const std::vector<std::pair<Fl_Window*, std::string>>& windows,
                     std::string* error);

// A file name from a title: lower case letters and digits, '-' between words.
std::string FileNameOf(const std::string& title);

}  // namespace vlhost::gui
