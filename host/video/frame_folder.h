// A folder of numbered frames (frame-0000.png and up) written as one
// recording: the frames go into a new temporary folder beside the target
// and are moved in only when the recording is complete, so that a failed or
// interrupted recording leaves the target as it was. A complete one replaces
// the frames of an earlier recording there and touches no other file.
#pragma once
#include <filesystem>
#include <string>

#include "host/doc/file_io.h"
#include "host/doc/image_codec.h"

namespace vlhost {

// "frame-0042.png" for 42.
std::string FrameFileName(int number);
// "wrote 62 frames, frame-0000.png to frame-0061.png, into DIR".
std::string DescribeWrittenFrames(int count, const std::filesystem::path& dir);
// Removes the frames named by FrameFileName in `dir` numbered `from` and
// above; other files are left alone.
void RemoveNumberedFrames(const std::filesystem::path& dir, int from);

class FrameFolder {
 public:
  FrameFolder() = default;  // a recording not committed is removed, on SIGINT and SIGTERM too
  FrameFolder(const FrameFolder&) = delete;
  FrameFolder& operator=(const FrameFolder&) = delete;

  // Starts a recording into `dir` (its parent folders are made when
  // missing); false with `error` when nothing can be written beside it.
  bool Open(const std::filesystem::path& dir, std::string* error);
  // Adds the next frame, numbered from 0.
  bool Add(const Image& picture, std::string* error);
  // Moves the frames into the folder (made when missing).
  bool Commit(std::string* error);
  int Count() const { return count_; }

 private:
  std::filesystem::path dir_;
  TemporaryFolder temporary_;
  int count_ = 0;
};

}  // namespace vlhost
