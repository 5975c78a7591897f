// The start scripts run against stand-ins of the commands they call
// (dpkg-query, apt-get, cmake, the built programs), each of which writes one
// line a call into a log: the package check asks once for every package and
// lists exactly the ones not installed, and ./play configures only a build
// folder that has no finished configure, builds only what playing runs (the
// demo game's builder only for the demo game), and writes the demo game and
// hands the words on.
#include "tests/support/environment/child_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each stand-in logs its name and its arguments, each in brackets.
constexpr char kLogCall[] = R"sh(printf '%s' "$(basename "$0")" >> "$KARU_CALLS"
printf ' [%s]' "$@" >> "$KARU_CALLS"
echo >> "$KARU_CALLS"
)sh";

// dpkg-query -W -f=FORMAT NAMES...: the lines of KARU_PACKAGES ("name<TAB>
// status"; a name twice for two architectures; "*" for every name) for each
// name it holds, in FORMAT with ${Package} and ${Status}; for a name it does
// not hold, a line on stderr and exit code 1 at the end, as the real one
// does.
constexpr char kDpkgQuery[] = R"sh(format='${Package} ${Status}\n'
names=()
for word in "$@"; do
  case "$word" in
    -f=*|--showformat=*) format=${word#*=} ;;
    -*) ;;
    *) names+=("$word") ;;
  esac
done
code=0
for wanted in "${names[@]}"; do
  found=0
  while IFS=$'\t' read -r name status; do
    [ "$name" = "$wanted" ] || [ "$name" = '*' ] || continue
    found=1
    line=${format//'${Package}'/$wanted}
    printf '%b' "${line//'${Status}'/$status}"
  done < "$KARU_PACKAGES"
  [ $found = 1 ] || { echo "dpkg-query: no packages found matching $wanted" >&2; code=1; }
done
exit $code
)sh";

// cmake --preset: a configure that writes the cache, then fails when the
// file KARU_CONFIGURE_FAILS is there, else writes the build file.
// cmake --build: builds nothing.
constexpr char kCmake[] = R"sh(if [ "$1" = --preset ]; then
  mkdir -p build/release
  echo > build/release/CMakeCache.txt
  [ -e "$KARU_CONFIGURE_FAILS" ] && exit 1
  echo > build/release/build.ninja
fi
exit 0
)sh";

class StartScripts : public testing::Test {
protected:
  StartScripts() {
    for (const char* tool : {"dpkg-query", "apt-get", "cmake"}) {
      std::string body = std::string("#!/bin/bash\n") + kLogCall;
      if (std::string(tool) == "dpkg-query") body += kDpkgQuery;
      if (std::string(tool) == "cmake") body += kCmake;
      Executable(fake_.Write(std::string("bin/") + tool, body));
    }
    Executable(fake_.Write("bin/sudo", "#!/bin/bash\nexec \"$@\"\n"));
    // The clone: the scripts as they are, the presets older than any
    // configure, and the two programs a build leaves (the builder older
    // than any game it writes).
    for (const char* script : {"play", "scripts/deps.sh"}) {
      fs::create_directories(fs::path(clone_.PathOf(script)).parent_path());
      fs::copy_file(fs::path(KARU_SOURCE_ROOT) / script, clone_.PathOf(script));
    }
    AgeBy(clone_.Write("CMakePresets.json", "{}\n"), std::chrono::hours(2));
    Executable(clone_.Write("build/release/app/karu-player", std::string("#!/bin/bash\n") + kLogCall));
    const std::string builder =
        clone_.Write("build/release/tools/demo_game/karu-demo-game",
                     std::string("#!/bin/bash\n") + kLogCall + "mkdir -p \"$1\" && echo > \"$1/Game.dat\"\n");
    Executable(builder);
    AgeBy(builder, std::chrono::hours(1));
  }

  static void Executable(const std::string& path) {
    fs::permissions(path, fs::perms::owner_exec | fs::perms::group_exec, fs::perm_options::add);
  }
  static void AgeBy(const std::string& path, std::chrono::hours age) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - age);
  }

  struct Run {
    std::vector<std::string> calls;  // one a line, "-j <count>" written "-j N"
    int code = -1;
  };
  // Runs the command line from the folder `from`, with the stand-ins first
  // on PATH and the packages table given.
  Run RunFrom(const std::string& from, const std::vector<std::string>& words, const std::string& packages) {
    fake_.Write("packages", packages);
    fake_.Remove("calls");
    std::vector<std::string> args = {"/bin/sh", "-c", "cd -- \"$0\" && exec \"$@\"", from};
    args.insert(args.end(), words.begin(), words.end());
    const char* path = std::getenv("PATH");
    ChildProcess child(args,
                       {{"PATH", fake_.PathOf("bin") + ":" + (path ? path : "/usr/bin:/bin")},
                        {"KARU_CALLS", fake_.PathOf("calls")},
                        {"KARU_PACKAGES", fake_.PathOf("packages")},
                        {"KARU_CONFIGURE_FAILS", fake_.PathOf("configure_fails")}},
                       output_.Path());
    EXPECT_TRUE(child.Started());
    Run run;
    run.code = child.Wait();
    std::istringstream lines(std::regex_replace(fake_.Read("calls"), std::regex(R"(\[-j\] \[[0-9]+\])"), "[-j] [N]"));
    for (std::string line; std::getline(lines, line);) run.calls.push_back(line);
    return run;
  }
  // A function of scripts/deps.sh called with the words, its output into
  // the file `into` of the output folder.
  Run RunDeps(const std::string& call, const std::string& packages, const char* into = "/dev/null") {
    return RunFrom(output_.Path(),
                   {"/bin/bash", "-c", "source \"$0\"; " + call + " > " + into, clone_.PathOf("scripts/deps.sh")},
                   packages);
  }

  TempFolder fake_, clone_, output_;
};

std::string Lines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// Every state a package may be in, and names dpkg does not know at all
// (the query then exits 1 and prints only what it knows): the missing list
// holds exactly the ones not installed, in the order asked, from one query;
// the installer gets exactly those, and is not called when none is missing.
TEST_F(StartScripts, ThePackageCheckAsksOnceAndListsWhatIsNotInstalled) {
  const std::string packages =
      "here\tinstall ok installed\n"
      "held\thold ok installed\n"
      "removed\tdeinstall ok config-files\n"
      "half\tinstall reinstreq half-installed\n"
      "unpacked\tinstall ok unpacked\n"
      "two-arches\tunknown ok not-installed\n"
      "two-arches\tinstall ok installed\n"
      "none-of-two\tunknown ok not-installed\n"
      "none-of-two\tdeinstall ok config-files\n";
  const std::string asked = "unknown here removed held half unpacked two-arches none-of-two also-unknown";
  const std::string missing = "unknown\nremoved\nhalf\nunpacked\nnone-of-two\nalso-unknown\n";
  const Run listed = RunDeps("karu_missing_packages " + asked, packages, "listed");
  EXPECT_EQ(listed.code, 0);
  EXPECT_EQ(output_.Read("listed"), missing);
  ASSERT_EQ(listed.calls.size(), 1u) << Lines(listed.calls);
  EXPECT_EQ(listed.calls[0].rfind("dpkg-query", 0), 0u) << listed.calls[0];

  const Run installed = RunDeps("karu_ensure_packages " + asked, packages);
  EXPECT_EQ(installed.code, 0);
  ASSERT_EQ(installed.calls.size(), 3u) << Lines(installed.calls);
  EXPECT_EQ(installed.calls[1], "apt-get [update] [-qq]");
  EXPECT_EQ(installed.calls[2],
            "apt-get [install] [-y] [-qq] [--no-install-recommends] [unknown] [removed] [half] [unpacked] "
            "[none-of-two] [also-unknown]");

  const Run none = RunDeps("karu_ensure_packages here held two-arches", packages);
  EXPECT_EQ(none.code, 0);
  EXPECT_EQ(none.calls.size(), 1u) << Lines(none.calls);
}

// ./play run after run, all packages installed: a failed first configure,
// then the runs a player makes. A configure runs only where none has ended
// well (also after one that failed half-way, with or without an earlier
// build file) or the presets changed since; the build asks for the player
// alone, and for the demo game's builder as well only when no game folder
// is given; the demo game is written when missing or older than its
// builder; a relative folder is taken from where ./play was started, and
// the words after it go to the player.
TEST_F(StartScripts, PlayConfiguresOnlyWhereNeededAndBuildsOnlyWhatPlays) {
  const std::string root = clone_.Path();
  const std::string configure = "cmake [--preset] [release]";
  const std::string buildPlayer = "cmake [--build] [--preset] [release] [-j] [N] [--target] [karu-player]";
  const std::string build = buildPlayer + " [karu-demo-game]";
  const std::string writeDemo = "karu-demo-game [build/release/demo-game]";
  const std::string playDemo = "karu-player [" + root + "/build/release/demo-game]";
  using Calls = std::vector<std::string>;
  // The stand-ins' calls after the one package query a run makes.
  auto play = [&](const std::string& from, std::vector<std::string> words, int code) {
    words.insert(words.begin(), {"/bin/bash", clone_.PathOf("play")});
    Run run = RunFrom(from, words, "*\tinstall ok installed\n");
    EXPECT_EQ(run.code, code) << output_.Read("stderr");
    const auto query = [](const std::string& call) { return call.rfind("dpkg-query", 0) == 0; };
    EXPECT_TRUE(!run.calls.empty() && query(run.calls[0])) << Lines(run.calls);
    EXPECT_EQ(std::erase_if(run.calls, query), 1u) << "package queries";
    return run.calls;
  };

  // A fresh clone whose configure fails half-way: nothing is built or played.
  fake_.Write("configure_fails", "");
  EXPECT_EQ(play(root, {}, 1), Calls({configure}));
  fake_.Remove("configure_fails");
  EXPECT_EQ(play(root, {}, 0), Calls({configure, build, writeDemo, playDemo}));
  // A run with nothing changed: no configure, no demo game written.
  EXPECT_EQ(play(root, {}, 0), Calls({build, playDemo}));
  // A builder newer than the demo game writes it again.
  AgeBy(clone_.PathOf("build/release/demo-game/Game.dat"), std::chrono::hours(2));
  EXPECT_EQ(play(root, {}, 0), Calls({build, writeDemo, playDemo}));
  // A relative folder from where ./play started, and the words after it.
  TempFolder start;
  start.Write("games/My Game/Game.dat", "");
  EXPECT_EQ(play(start.Path(), {"games/My Game", "Test_Of_Main", "two words"}, 0),
            Calls({buildPlayer, "karu-player [" + start.Path() + "/games/My Game] [Test_Of_Main] [two words]"}));
  // An absolute folder alone: the player built, not the demo game's builder.
  EXPECT_EQ(play(root, {start.PathOf("games/My Game")}, 0),
            Calls({buildPlayer, "karu-player [" + start.Path() + "/games/My Game]"}));
  // Presets changed since the configure, and that configure fails half-way
  // over the earlier build file: nothing is built; the next run configures.
  fs::last_write_time(clone_.PathOf("CMakePresets.json"), fs::file_time_type::clock::now() + std::chrono::hours(1));
  fake_.Write("configure_fails", "");
  EXPECT_EQ(play(root, {}, 1), Calls({configure}));
  fake_.Remove("configure_fails");
  EXPECT_EQ(play(root, {}, 0), Calls({configure, build, playDemo}));
}

}  // namespace
