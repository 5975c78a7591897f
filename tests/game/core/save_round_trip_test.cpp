// A save made by command 220 as the last command of an event, loaded by
// command 220 in a new run of the demo game, headless: the loaded game holds
// every saved field (saving it again at once writes the same plain body),
// and from there it runs as the saving run ran, offset by the frames
// between: the variables frame by frame, the frames once the changes under
// way at the save are over. Both runs take the same input from there.
#include "game/core/core_objects.h"
#include "game/core/frame_steps.h"
#include "game/core/save_slot_manager.h"
#include "game/core/save_slots.h"
#include "game/data/records/event_command_codes.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/variables/variable_store.h"
#include "game/display/picture.h"
#include "game/world/characters/hero.h"
#include "game/world/world_objects.h"
#include "tests/game/core/game_run_fixture.h"
#include "tests/game/core/save_body_read.h"
#include "tests/support/game_files/data_file_writer.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"
#include "tools/demo_game/demo_scene.h"
#include "tools/headless_runner/event_script.h"
#include "tools/headless_runner/frame_files.h"
#include "tools/headless_runner/variable_dump.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using commands::SetTo;
using List = std::vector<EventCommand>;

constexpr int32_t kStage = 2000070;  // 0 until the round trip's event has run
constexpr int32_t kFollowerGraphic = 9900011;
constexpr int32_t kMovedEvent = 1, kErasedEvent = 2;
// The changes under way at the save last this many frames; the comparison
// of frames begins after them and the screen-in.
constexpr int kChangeFrames = 60;
constexpr int kFramesAfter = 100;

// The picture command's mode word: operation, kind of show, blend, anchor.
int32_t PictureMode(int32_t operation, int32_t kind, int32_t blend) { return operation | kind << 4 | blend << 8; }

EventCommand ShowPicture(int32_t number, int32_t kind, const std::string& text, int32_t x, int32_t y, int32_t blend,
                         int32_t sizeX = 2, int32_t sizeY = 2) {
  return Cmd({kCmdPicture, PictureMode(0, kind, blend), number, 0, sizeX, sizeY, 1, 255, x, y, 100, 0, 0,
              kNeutralPackedColour, 0},
             {text});
}

// A move over the change frames to another place, opacity, zoom and angle.
EventCommand MovePicture(int32_t number, int32_t x, int32_t y) {
  return Cmd({kCmdPicture, PictureMode(1, 0, 0), number, kChangeFrames, 0, 0, 1, 160, x, y, 150, 450, 0,
              kNeutralPackedColour, 0});
}

EventCommand PictureEffect(int32_t number, int32_t kind, int32_t a, int32_t b, int32_t c) {
  return Cmd({kCmdCharacterEffect, kind << 4, kChangeFrames, number, number, a, b, c});
}

// The second map of the demo with two events without a graphic: one to
// move, one to erase.
void PutSecondMapWithEvents(const TempFolder& game) {
  MapFileFixture map = DemoSecondMap("Second");
  for (int32_t id : {kMovedEvent, kErasedEvent}) {
    MapEvent event(id);
    event.x = 3 * id;
    event.y = 3;
    map.events.push_back(event);
  }
  map.header.eventCount = static_cast<int32_t>(map.events.size());
  game.Write("Data/MapData/Second.mps", WriteMapFileFixture(map));
}

// Common events: 0 once at the start (automatic while the stage is 0) runs
// the given list; 1 every frame (parallel) counts the frames.
void PutCommonEvents(const TempFolder& game, List once) {
  std::vector<CommonEventFixture> events(2);
  CommonEvent& start = events[0].event;
  start.number = 0;
  start.trigger = 0x21;  // automatic, variable == value
  start.conditionVariable = kStage;
  start.conditionValue = 0;
  start.commands = std::move(once);
  CommonEvent& counter = events[1].event;
  counter.number = 1;
  counter.trigger = 0x03;  // parallel
  counter.commands = {
      commands::Variable(kDemoFrameCountVariable, 0, 1, commands::kPlainA | commands::kPlainB | commands::Assign(1)),
      Cmd({kCmdBlank})};
  game.Write("Data/BasicData/CommonEvent.dat", WriteCommonEventFile(events));
}

// Over to the second map; variables of every range, rewritten tiles, a
// moved and an erased event, two followers, pictures of each kind in the
// middle of a move with an effect, a tone on its way; then the save.
List SavingEvent() {
  return {
      SetTo(kStage, 1),
      Cmd({kCmdStringOperation, kFollowerGraphic, 0, 0}, {kDemoFollowerSheets[0]}),
      Cmd({kCmdStringOperation, kFollowerGraphic + 1, 0, 0}, {kDemoFollowerSheets[1]}),
      Cmd({kCmdSetPosition, -1, 10, 7, kDemoSecondMap}),
      Cmd({kCmdWait, 5}),
      SetTo(2000060, 12345),
      SetTo(2300005, -77),
      SetTo(2900010, 9),
      Cmd({kCmdStringOperation, 3000002, 0, 0}, {"round \x83g\x83\x8A\x83"
                                                 "b\x83v"}),
      SetTo(1000000 + kMovedEvent * 10 + 2, 42),  // a self variable of the moved event
      SetTo(15000000 + 1 * 100 + 3, 55),          // a common self variable
      SetTo(1100000001, 9),                       // the variable database's number cell
      Cmd({kCmdRewriteTiles, 1, 3, 8, 2, 2, 8 + 1}),
      Cmd({kCmdSetPosition, kMovedEvent, 5, 5}),
      Cmd({kCmdEraseEvent, kErasedEvent, 0}),
      ShowPicture(1, 0, kDemoCellsImage, 100, 100, 0),
      ShowPicture(2, 2, "\\c[2]KARU", 200, 100, 1),
      ShowPicture(3, 3, kDemoFrameImage, 300, 100, 0, 56, 44),
      MovePicture(1, 140, 260),
      MovePicture(2, 240, 300),
      MovePicture(3, 420, 300),
      PictureEffect(1, 1, -50, -50, -50),  // tone
      PictureEffect(2, 2, 40, 20, 0),      // offset
      PictureEffect(3, 4, 320, 240, 200),  // zoom about a point
      Cmd({kCmdColorTone, 60 | 70 << 8 | 80 << 16, kChangeFrames}),
      Cmd({kCmdSaveLoad, 0, 1}),
  };
}

List LoadingEvent() { return {Cmd({kCmdSaveLoad, 1, 1})}; }

// Tile (x, y) of layer 0 in a plain body of version 105: after the marker,
// the title, the version, the map id, the scroll and the size.
int32_t TileInBody(const std::string& body, const std::string& title, int32_t height, int32_t x, int32_t y) {
  const size_t at = 1 + 2 + title.size() + 1 + 2 + 4 * 5 + 4 * static_cast<size_t>(x * height + y);
  int32_t tile = 0;
  if (at + 4 <= body.size()) std::memcpy(&tile, body.data() + at, 4);
  return tile;
}

std::string FileOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The plain bytes of a save file after its header.
std::string PlainBody(const std::string& file) {
  if (file.size() < 20) return {};
  const uint8_t key[3] = {static_cast<uint8_t>(file[0]), static_cast<uint8_t>(file[3]), static_cast<uint8_t>(file[9])};
  std::string body = file.substr(20);
  ScrambleFixtureBody(body, key);
  return body;
}

// The dump without the slot last loaded (system variable 25): the loading
// run has loaded slot 1, the saving run nothing. It is not saved.
std::string WithoutLastLoadedSlot(const std::string& dump) {
  std::istringstream lines(dump);
  std::string kept, line;
  while (std::getline(lines, line)) {
    if (line.rfind("9000025 ", 0) != 0) kept += line + "\n";
  }
  return kept;
}

// The dump without the sound channels' volumes and speeds (system variables
// 95-98): the sound manager is not saved, and a loaded game asks for its
// saved music in the frame after the load, so in the frame of the load the
// loading run still hears what it played before.
std::string WithoutSoundChannels(const std::string& dump) {
  std::istringstream lines(dump);
  std::string kept, line;
  while (std::getline(lines, line)) {
    if (line.rfind("900009", 0) != 0 || line.size() < 8 || line[6] < '5' || line[6] > '8' || line[7] != ' ')
      kept += line + "\n";
  }
  return kept;
}

// The same input in both runs, from the save or the load on: the hero walks
// right, then down.
constexpr char kInputAfter[] =
    "5 keydown Right\n"
    "40 keyup Right\n"
    "50 keydown Down\n"
    "70 keyup Down\n";

// What one run saw, pass by pass.
struct RunRecord {
  std::vector<std::string> variables;  // at the start of each pass: the store after the frame before
  int marked = 0;                      // the pass after the save, or after the load
  std::string framesFolder;
  EventScript input = ReadEventScript(kInputAfter);  // by frames after the marked pass
  int32_t heroX = 0, heroY = 0;                      // where the hero stands in the frame compared
};
RunRecord* record = nullptr;
bool loading = false;
void (*realPassBegins)() = nullptr;

void RecordPass() {
  realPassBegins();
  RunRecord& r = *record;
  const int pass = static_cast<int>(r.variables.size());
  r.variables.push_back(WithoutLastLoadedSlot(GameRunTest::WithoutClockValues(FormatVariableStore(*TheVariableStore))));
  if (r.marked == 0) {
    const bool done = loading ? TheMainInterpreter->lastLoadedSlot == 1 : TheSaveSlotManager->slotCached[1];
    if (done) {
      r.marked = pass;
      // Saved again at once: the loaded game as it came from the file.
      if (loading) SaveGameSlot(2, true, "Save\\SaveData");
    }
  }
  if (r.marked != 0 && pass > r.marked) r.input.Inject(pass - r.marked);
  if (r.marked != 0 && pass == r.marked + kChangeFrames + 40) {
    WritePresentedFramePng(r.framesFolder + "/after.png");
    r.heroX = TheHero->x;
    r.heroY = TheHero->y;
  }
}

class SaveRoundTrip : public GameRunTest {
protected:
  RunRecord PlayRecording(bool load, int frames) {
    RunRecord r;
    r.framesFolder = game_.Path() + (load ? "/loaded" : "/saving");
    std::filesystem::create_directories(r.framesFolder);
    record = &r;
    loading = load;
    FrameSteps steps = FrameStepsSeam.Get();
    realPassBegins = steps.passBegins;
    steps.passBegins = RecordPass;
    Seam<FrameSteps>::Override hook(FrameStepsSeam, steps);
    HeadlessOptions options;
    options.frames = frames;
    EXPECT_EQ(Play(options), 0);
    record = nullptr;
    return r;
  }
};

}  // namespace

TEST_F(SaveRoundTrip, ALoadedGameRunsOnAsTheSavingRunDid) {
  PutSecondMapWithEvents(game_);
  PutCommonEvents(game_, SavingEvent());
  const RunRecord saving = PlayRecording(false, 40 + kFramesAfter + kChangeFrames);
  ASSERT_NE(saving.marked, 0) << "the saving run saved";
  const std::string saved = FileOf(game_.Path() + "/Save/SaveData01.sav");
  ASSERT_FALSE(saved.empty());

  PutCommonEvents(game_, LoadingEvent());
  const RunRecord loaded = PlayRecording(true, 40 + kFramesAfter + kChangeFrames);
  EXPECT_TRUE(Banners().empty()) << testing::PrintToString(Banners());
  ASSERT_NE(loaded.marked, 0) << "the loading run loaded";

  // The save holds what the event made, the changes under way included.
  const std::string first = PlainBody(saved), again = PlainBody(FileOf(game_.Path() + "/Save/SaveData02.sav"));
  SaveBodyRead file(first);
  ASSERT_TRUE(file.Read());
  EXPECT_EQ(file.title, kDemoTitle);
  EXPECT_EQ(file.map.mapId, kDemoSecondMap);
  EXPECT_EQ(TileInBody(first, file.title, kDemoSecondMapHeight, 3, 8), 1) << "the rewritten tile: plain chip 1";
  EXPECT_NE(DemoSecondMap("Second").tiles[0][3][8], 1);
  ASSERT_EQ(file.map.eventCharacters.size(), 2u);
  EXPECT_EQ(file.map.eventCharacters[0].x, 2 * 5) << "the moved event";
  EXPECT_EQ(file.map.eventCharacters[1].erased, 1) << "the erased event";
  EXPECT_EQ(file.hero.followers[0].graphicName, kDemoFollowerSheets[0]);
  EXPECT_EQ(file.hero.followers[1].graphicName, kDemoFollowerSheets[1]);
  EXPECT_EQ(file.variables.numericGroups.at(0).at(60), 12345);
  EXPECT_EQ(file.variables.numericGroups.at(9).at(10), 9);
  EXPECT_EQ(file.variableDb.contents.at(0).rows.at(0).numbers.at(0), 9);
  EXPECT_GT(file.interpreter.toneRemaining, 0) << "the tone on its way";
  ASSERT_EQ(file.pictures.pictures.size(), 3u);
  for (const Picture& p : file.pictures.pictures) {
    EXPECT_GT(p.remaining, 0) << "picture " << p.number << " in the middle of its move";
  }
  EXPECT_GT(file.pictures.pictures[0].effectToneRemaining, 0);
  EXPECT_GT(file.pictures.pictures[1].offsetRemaining, 0);
  EXPECT_GT(file.pictures.pictures[2].zoomRemaining, 0);
  // The string picture's text in the coded form the show made of it.
  EXPECT_TRUE(file.pictures.pictures[1].textState.sourceText.ends_with("KARU"));

  // Saved again at once, the loaded game writes the body it was read from
  // up to the replay log; the log keeps the saved entries and goes on (the
  // loading run's own frames, then a seed marker).
  SaveBodyRead second(again);
  ASSERT_TRUE(second.Read());
  EXPECT_EQ(again.substr(0, static_cast<size_t>(second.replayAt)), first.substr(0, static_cast<size_t>(file.replayAt)));
  ASSERT_GT(second.replay.codes.size(), file.replay.codes.size());
  EXPECT_TRUE(std::equal(file.replay.codes.begin(), file.replay.codes.end(), second.replay.codes.begin()));
  EXPECT_TRUE(std::equal(file.replay.values.begin(), file.replay.values.end(), second.replay.values.begin()));
  EXPECT_EQ(second.replay.codes.back(), 251);

  // Frame by frame, the variables of the loaded run are those of the saving
  // run, offset by the frames between.
  ASSERT_GT(saving.variables.size(), static_cast<size_t>(saving.marked + kFramesAfter));
  ASSERT_GT(loaded.variables.size(), static_cast<size_t>(loaded.marked + kFramesAfter));
  EXPECT_EQ(WithoutSoundChannels(loaded.variables[static_cast<size_t>(loaded.marked)]),
            WithoutSoundChannels(saving.variables[static_cast<size_t>(saving.marked)]))
      << "the frame of the save";
  for (int k = 1; k < kFramesAfter; ++k) {
    ASSERT_EQ(loaded.variables[static_cast<size_t>(loaded.marked + k)],
              saving.variables[static_cast<size_t>(saving.marked + k)])
        << "frame " << k << " after the save";
  }

  // Once the moves, effects and tone under way at the save and the
  // screen-in are over, the frames are the same.
  EXPECT_GT(saving.heroX, 2 * 10) << "the hero walked right";
  EXPECT_GT(saving.heroY, 2 * 7) << "and down";
  EXPECT_EQ(loaded.heroX, saving.heroX);
  EXPECT_EQ(loaded.heroY, saving.heroY);
  const std::string savingFrame = FileOf(saving.framesFolder + "/after.png");
  ASSERT_FALSE(savingFrame.empty());
  EXPECT_TRUE(savingFrame == FileOf(loaded.framesFolder + "/after.png"));
}
