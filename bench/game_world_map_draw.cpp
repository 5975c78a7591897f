// One 640 x 480 map frame drawn on a screen of software images, 16- and
// 32-bit: three tile layers with animated autotiles and chips at and above
// the characters' level, 30 walking characters with shadows, a panorama and
// an alpha fog. Counters: "ms" the median CPU time of DrawMap's frame (the
// thread's, so other processes on a loaded machine do not count),
// "x_goal" that time over the goal of 1.5 ms, and "x_blits" over the CPU time
// of the same blits, recorded from that frame, issued straight to the
// software renderer (memory images of the same graphs, the same blend and
// bright colour).
#include "bench/bench_game_screen.h"
#include "bench/ratio_timing.h"
#include "engine/graphics/display/screen_device.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/world/characters/event_character.h"
#include "game/world/characters/hero.h"
#include "game/world/drawing/scene_map_part.h"
#include "game/world/map_state.h"
#include "game/world/tileset.h"
#include "game/world/world_objects.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tests/support/game_files/temp_game_folder.h"
#include "tests/support/game_files/tileset_writer.h"
#include "tests/support/graphics/direct_draws.h"
#include "tests/support/graphics/draw_recorder.h"
#include "tests/support/media/image_writers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr int kWalkers = 30;
constexpr int32_t kWidth = 40, kHeight = 30;

// A picture of seeded colours; every seventh pixel black (transparent) when
// keyed.
RgbaPicture Seeded(int width, int height, uint32_t seed, bool keyed) {
  RgbaPicture picture;
  picture.width = width;
  picture.height = height;
  std::mt19937 random(seed);
  for (int i = 0; i < width * height; ++i) {
    const uint32_t r = random();
    picture.pixels.push_back(keyed && r % 7 == 0 ? 0xFF000000 : 0xFF000000 | (r & 0xFFFFFF) | 0x010101);
  }
  return picture;
}

void PutImage(TempGameFolder& folder, const std::string& name, const RgbaPicture& picture) {
  folder.Write("Data/" + name, PngFile(picture, PngOptions{}));
}

void SetRow(int32_t type, int32_t data, std::vector<int32_t> codes, std::string text, std::vector<int32_t> numbers) {
  Database& db = *TheSystemDatabase;
  if (db.contents.size() <= static_cast<size_t>(type)) db.contents.resize(static_cast<size_t>(type) + 1);
  DbTypeContents& contents = db.contents[static_cast<size_t>(type)];
  contents.itemCodes = std::move(codes);
  if (contents.rows.size() <= static_cast<size_t>(data)) contents.rows.resize(static_cast<size_t>(data) + 1);
  contents.rows[static_cast<size_t>(data)].texts = {std::move(text)};
  contents.rows[static_cast<size_t>(data)].numbers = std::move(numbers);
}

// The map, its tileset and images, 30 walking events with shadows, a
// panorama and a fog, loaded as the current map.
void BuildWorld(TempGameFolder& folder) {
  TilesetFileFixture tilesets;
  TilesetFixture tileset;
  tileset.name = "bench";
  tileset.images[0] = "Tiles\\base.png";
  for (int i = 1; i < 8; ++i) tileset.images[static_cast<size_t>(i)] = "Tiles\\auto" + std::to_string(i) + ".png";
  tileset.flags.assign(8 + 128, 0);
  for (int n = 100; n < 110; ++n) tileset.flags[static_cast<size_t>(8 + n)] = 0x100;  // the characters' level
  for (int n = 110; n < 128; ++n) tileset.flags[static_cast<size_t>(8 + n)] = 0x10;   // above them
  tileset.tags.assign(tileset.flags.size(), 0);
  tilesets.tilesets = {tileset};
  folder.Write("Data/BasicData/TileSetData.dat", WriteTilesetFile(tilesets));
  PutImage(folder, "Tiles\\base.png", Seeded(256, 512, 1, true));
  for (int i = 1; i < 8; ++i)
    PutImage(folder, "Tiles\\auto" + std::to_string(i) + ".png", Seeded(96, 160, 10 + i, true));
  PutImage(folder, "Chara\\walker.png", Seeded(96, 192, 30, true));
  PutImage(folder, "Chara\\shadow.png", Seeded(72, 32, 31, true));
  PutImage(folder, "Pano\\sky.png", Seeded(640, 480, 40, false));
  PutImage(folder, "Pano\\fog.png", Seeded(640, 480, 41, true));

  std::vector<MapEvent> events;
  for (int i = 0; i < kWalkers; ++i) {
    MapEvent event(i);
    event.x = 1 + i % 10 * 2;
    event.y = 1 + i / 10 * 4;
    event.pages[0].graphicName = "Chara\\walker.png";
    events.push_back(event);
  }
  MapFileFixture map = MakeMapFixture(kWidth, kHeight, events);
  map.header.tileset = 0;
  std::mt19937 random(7);
  for (int32_t x = 0; x < kWidth; ++x)
    for (int32_t y = 0; y < kHeight; ++y) {
      const auto digit = [&] { return static_cast<int32_t>(random() % 5); };
      const int32_t autotile =
          (2 + static_cast<int32_t>(random() % 7)) * 100000 + digit() * 1000 + digit() * 100 + digit() * 10 + digit();
      map.tiles[0][static_cast<size_t>(x)][y] = (x + y) % 2 ? static_cast<int32_t>(random() % 100) : autotile;
      map.tiles[1][static_cast<size_t>(x)][y] = random() % 4 == 0 ? 100 + static_cast<int32_t>(random() % 28) : 100000;
      map.tiles[2][static_cast<size_t>(x)][y] = random() % 8 == 0 ? 110 + static_cast<int32_t>(random() % 18) : 100000;
    }
  folder.Write("Data/Maps/Bench.mps", WriteMapFileFixture(map));

  SetRow(0, 0, {2000, 1000, 1001, 1002, 1003}, "Maps\\Bench.mps", {-2, -2, 0, -2});
  SetRow(9, 1, {2000}, "Chara\\shadow.png", {});
  SetRow(13, 0, {2000, 1000, 1001, 1002}, "Pano\\sky.png", {2, 1, 2});
  SetRow(13, 1, {2000, 1000, 1001, 1002}, "Pano\\fog.png", {3, 2, 1});
  TheGameInfo->settings[5] = 1;  // shadows
  TheGameInfo->settings[7] = 3;  // patterns
  ResetMapState(*TheMapState);
  LoadMap(*TheMapState, 0);
  MainInterpreter& m = *TheMainInterpreter;
  m.panoramaNumber = 0;
  m.fogNumber = 1;
  m.fogValue4 = 0;
  m.fogOpacity = 128;
  TheMapState->frameCounter = 30;
  TheMapState->scrollX = 4 * 40;
  TheMapState->scrollY = 4 * 24;
  for (size_t i = 0; i < TheMapState->eventCharacters.size(); ++i) {
    EventCharacter& walker = TheMapState->eventCharacters[i];
    walker.byteList = {1};
    walker.eightDirectionSheet = 0;
    walker.moving = 1;
    walker.direction = static_cast<int16_t>(2 + 2 * (i % 4));
    walker.pattern = static_cast<int16_t>(i % 3);
    walker.drawX += 4 * static_cast<int32_t>(i % 16);  // between two cells
  }
}

void BM_MapFrame(benchmark::State& state) {
  BenchGameScreen game(static_cast<int>(state.range(0)));
  if (!game.Started()) {
    state.SkipWithError("no software screen");
    return;
  }
  BuildWorld(game.Folder());
  SceneMapPart part;
  part.tileRenderer = MakeTileLayerRenderer(*TheMapState);
  for (EventCharacter& walker : TheMapState->eventCharacters) part.eventSprites.push_back(MakeCharacterSprite(&walker));
  const int32_t scrollX = TheMapState->scrollX / 4, scrollY = TheMapState->scrollY / 4;
  DrawMap(part, scrollX, scrollY);  // loads every image

  // The frame's calls, with the sources of the draws.
  std::unique_ptr<DirectDraws> direct;
  {
    DrawRecorder recorder;
    DrawMap(part, scrollX, scrollY);
    direct = std::make_unique<DirectDraws>(recorder.Calls());
  }

  std::vector<double> ours, reference;
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    DrawMap(part, scrollX, scrollY);
    const double middle = ThreadCpuSeconds();
    direct->Replay(&ScreenDevice.backImage);
    const double end = ThreadCpuSeconds();
    ours.push_back(middle - start);
    reference.push_back(end - middle);
  }
  const double frame = MedianOf(ours);
  state.counters["ms"] = frame * 1e3;
  state.counters["x_goal"] = frame / 1.5e-3;
  state.counters["x_blits"] = frame / MedianOf(reference);
  state.counters["draws"] = static_cast<double>(direct->DrawCount());
  part = SceneMapPart();
  ReleaseAllGraphics(*TheGraphicCache);
}

}  // namespace

BENCHMARK(BM_MapFrame)->ArgName("bits")->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
