// karu-headless GAME_FOLDER [options] [-- COMMAND LINE WORDS]
//   --frames N          frames to run (60)
//   --replay FILE       play the replay log back from the start block
//   --record FILE       write the log of this run (without --replay)
//   --script FILE       SDL events by frame (see event_script.h)
//   --png N:FILE        the picture presented after frame N, as PNG (repeatable)
//   --variables FILE    the variable store at the end, "ID value" a line
//                       (variable_dump.h)
//   --sound FILE        the kept sound output at the end, as a WAVE file
//   --sound-trace FILE  each frame's sound: "FRAME FIRST COUNT HASH" a line
//                       (sound_trace.h)
//   --runtime-folder FOLDER  where the double-start check looks for windows
//                       (a fresh private folder, removed at the end)
// Exit code: the player's.
#include "tools/headless_runner/frame_files.h"
#include "tools/headless_runner/headless_run.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

constexpr char kUsage[] =
    "Usage: karu-headless GAME_FOLDER [options] [-- COMMAND LINE WORDS]\n"
    "  --frames N              frames to run (60)\n"
    "  --replay FILE           play the replay log back from the start block\n"
    "  --record FILE           write the log of this run (without --replay)\n"
    "  --script FILE           SDL events by frame\n"
    "  --png N:FILE            the picture presented after frame N, as PNG (repeatable)\n"
    "  --variables FILE        the variable store at the end, \"ID value\" a line\n"
    "  --sound FILE            the kept sound output at the end, as a WAVE file\n"
    "  --sound-trace FILE      each frame's sound: \"FRAME FIRST COUNT HASH\" a line\n"
    "  --runtime-folder FOLDER where the double-start check looks for windows\n"
    "                          (a fresh private folder, removed at the end)\n";

// The whole number from 0 that all of the text spells, where it fits an int.
std::optional<int> FrameNumber(const std::string& text) {
  int number = -1;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end || number < 0) return std::nullopt;
  return number;
}

// The sentence for a value that holds no frame number.
std::runtime_error NoFrameNumber(const std::string& wanted, const std::string& value) {
  return std::runtime_error(wanted + " whole number of frames, not \"" + value + "\"");
}

HeadlessOptions ParseArguments(int argc, char** argv) {
  HeadlessOptions options;
  if (argc < 2) throw std::runtime_error("no game folder given: karu-headless GAME_FOLDER [options]");
  options.folder = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--") {
      for (++i; i < argc; ++i) options.commandLine += (options.commandLine.empty() ? "" : " ") + std::string(argv[i]);
      break;
    }
    if (i + 1 >= argc) throw std::runtime_error(word + " needs a value");
    const std::string value = argv[++i];
    if (word == "--frames") {
      const std::optional<int> frames = FrameNumber(value);
      if (!frames) throw NoFrameNumber("--frames wants a", value);
      options.frames = *frames;
    } else if (word == "--replay") {
      options.replayIn = value;
    } else if (word == "--record") {
      options.replayOut = value;
    } else if (word == "--script") {
      options.script = ReadWholeFile(value);
      if (options.script.empty()) throw std::runtime_error("cannot read the script " + value);
    } else if (word == "--png") {
      const size_t colon = value.find(':');
      const std::optional<int> frame = colon == std::string::npos ? std::nullopt : FrameNumber(value.substr(0, colon));
      if (!frame) throw NoFrameNumber("--png wants FRAME:FILE with a", value);
      options.pngFrames[*frame] = value.substr(colon + 1);
    } else if (word == "--variables") {
      options.variablesOut = value;
    } else if (word == "--sound") {
      options.soundOut = value;
    } else if (word == "--sound-trace") {
      options.soundTraceOut = value;
    } else if (word == "--runtime-folder") {
      options.runTimeFolder = value;
    } else {
      throw std::runtime_error("unknown option " + word);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  try {
    return RunHeadless(ParseArguments(argc, argv));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "karu-headless: %s\n", error.what());
    return 2;
  }
}
