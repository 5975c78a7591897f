// What the headless runner reads and writes: the last presented frame as a
// PNG file and replay logs in their save form.
#pragma once

#include <string>

struct ReplayLog;

// The last presented frame as an RGB PNG; false when nothing was presented.
bool WritePresentedFramePng(const std::string& path);
// The log's save form, from and to a file; false when the file cannot be
// read or its entries do not fit.
bool ReadReplayLogFile(const std::string& path, ReplayLog& log);
void WriteReplayLogFile(const std::string& path, ReplayLog& log);
// The whole file, or "" when it cannot be read; writing throws on failure.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
