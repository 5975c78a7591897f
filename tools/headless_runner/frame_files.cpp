/*
 * Moves whole files between disk and memory, and on top of that stores replay logs and saves the
 * last presented frame as a PNG. Reading reports failure through its return value, whereas a
 * failed write throws std::runtime_error.
 */
#include "tools/headless_runner/frame_files.h"

#include "game/core/replay_log.h"
#include "game/data/files/data_file_buffer.h"
#include "platform/display/display_output.h"
#include "tests/support/media/image_writers.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that cannot be opened gives the same empty string as an empty file.
  return in ? bytes.str() : std::string();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool WritePresentedFramePng(const std::string& path) {
  const PresentedFrame frame = LastPresentedFrame();
  // Nothing has been presented yet, so no file is created.
  if (frame.count == 0) return false;
  RgbaPicture picture;
  picture.width = frame.width;
  picture.height = frame.height;
  picture.pixels.reserve(static_cast<size_t>(frame.width) * frame.height);
  for (int y = 0; y < frame.height; ++y) {
    // Pixels go in row by row, with the top byte set to 0xFF for full opacity.
    for (int x = 0; x < frame.width; ++x) picture.pixels.push_back(0xFF000000u | frame.Rgb(x, y));
  }
  WriteWholeFile(path, PngFile(picture, PngOptions{}));
  return true;
}

bool ReadReplayLogFile(const std::string& path, ReplayLog& log) {
  const std::string bytes = ReadWholeFile(path);
  // A missing or empty file stops here, leaving the caller's log untouched.
  if (bytes.empty()) return false;
  DataFileBuffer buffer;
  buffer.buffer.assign(bytes.begin(), bytes.end());
  return ReadReplayLog(log, buffer);
}

void WriteReplayLogFile(const std::string& path, ReplayLog& log) {
  DataFileBuffer buffer;
  WriteReplayLog(log, buffer);
  WriteWholeFile(path, std::string(buffer.buffer.begin(), buffer.buffer.end()));
}
