// Numbered frames written as one recording; see frame_folder.h.
#include "host/video/frame_folder.h"

#include <cstdio>
#include <fstream>

namespace vlhost {

namespace fs = std::filesystem;

std::string FrameFileName(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", number);
  return name;
}

std::string DescribeWrittenFrames(int count, const fs::path& dir) {
  return "wrote " + std::to_string(count) + " frames, " + FrameFileName(0) + " to " + FrameFileName(count - 1) +
         ", into " + dir.string();
}

void RemoveNumberedFrames(const fs::path& dir, int from) {
  std::error_code ec;
  std::vector<fs::path> doomed;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    int number = 0;
    const std::string name = entry.path().filename().string();
    if (std::sscanf(name.c_str(), "frame-%d.png", &number) == 1 && number >= from && name == FrameFileName(number))
      doomed.push_back(entry.path());
  }
  for (const auto& path : doomed) fs::remove(path, ec);
}

bool FrameFolder::Open(const fs::path& dir, std::string* error) {
  std::error_code ec;
  dir_ = dir;
  if (fs::exists(dir, ec) && !fs::is_directory(dir, ec)) {
    *error = dir.string() + ": not a folder";
    return false;
  }
  const fs::path absolute = fs::absolute(dir, ec);
  if (!ec) fs::create_directories(absolute.parent_path(), ec);
  if (ec) {
    *error = "cannot write beside " + dir.string() + ": " + ec.message();
    return false;
  }
  return temporary_.Make(absolute.string(), error);
}

bool FrameFolder::Add(const Image& picture, std::string* error) {
  std::vector<uint8_t> png;
  if (!EncodePng(picture, &png, error)) return false;
  const fs::path file = fs::path(temporary_.Path()) / FrameFileName(count_);
  std::ofstream out(file, std::ios::binary);
  out.write((const char*)png.data(), (std::streamsize)png.size());
  out.close();
  if (!out) {
    *error = "cannot write the frames beside " + dir_.string() + " (is the disk full?)";
    return false;
  }
  ++count_;
  return true;
}

bool FrameFolder::Commit(std::string* error) {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  const fs::path recorded = temporary_.Path();
  for (int i = 0; !ec && i < count_; ++i) fs::rename(recorded / FrameFileName(i), dir_ / FrameFileName(i), ec);
  if (ec) {
    *error = dir_.string() + ": " + ec.message();
    return false;
  }
  // Frames beyond these belong to an earlier, longer recording.
  RemoveNumberedFrames(dir_, count_);
  return true;
}

}  // namespace vlhost
