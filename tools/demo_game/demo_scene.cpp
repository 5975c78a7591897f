#include "tools/demo_game/demo_scene.h"

#include "game/data/records/event_command_codes.h"
#include "game/display/picture.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tests/support/media/image_writers.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_map.h"
#include "tools/demo_game/demo_picture_commands.h"

#include <algorithm>

namespace {

using List = std::vector<EventCommand>;
using namespace demo_pictures;

// An effect (290, pictures) on one picture: kind, its three values, frames.
EventCommand Effect(int32_t number, int32_t kind, int32_t a, int32_t b, int32_t c, int32_t frames) {
  return Cmd({kCmdCharacterEffect, kind << 4, frames, number, number, a, b, c});
}

EventCommand Wait(int32_t frames) { return Cmd({kCmdWait, frames}); }

// How long the steps last, so a player can follow them: half a second for
// the turn and the fade, two thirds of a second each for the tone, the
// frozen and the moved map, a third after the turn, the flash and the
// erase, a quarter out before and after the transfer.
constexpr int32_t kTurnFrames = 30, kStepFrames = 40, kPauseFrames = 20, kOutFrames = 15;

// Variable kDemoSceneVariable + value = a value of the picture (kind: 0 x,
// 1 y, 2 width, 4 pattern, 5 opacity, 6 angle).
EventCommand NotePicture(int value, int32_t number, int32_t kind) {
  return Cmd({kCmdVariableOperationPlus, kDemoSceneVariable + value, 0x4000, number, kind});
}

// The frame counter (system variable 28), which runs on while interpreters
// wait for a transition.
constexpr int32_t kFrameCounter = 9000028;

EventCommand NoteFrame(int value) {
  return commands::Variable(kDemoSceneVariable + value, kFrameCounter, 0, commands::kPlainB);
}

// The pictures, placed over plain grass in the top four rows of chips (the
// path down column 9 aside) and in rows 5 and 6 left of the path.
List ShowPictures() {
  List list;
  const auto file = [&](int32_t number, Look look) { list.push_back(Show(number, kFile, kDemoCellsImage, look)); };
  // Cell 1 at twice its size from its top-left corner: (16, 16)-(80, 80).
  file(1, {.x = 16, .y = 16, .pattern = 1, .zoom = 200});
  // Cell 2 added to the map, placed by its centre: (112, 32)-(144, 64).
  file(2, {.x = 128, .y = 48, .pattern = 2, .blend = kAdditive, .anchor = kCentre});
  // Cell 3 taken from the map, by its bottom-right corner: (176, 48)-(208, 80).
  file(3, {.x = 208, .y = 80, .pattern = 3, .blend = kSubtractive, .anchor = kBottomRight});
  // Cell 4 multiplied with the map, by its bottom-left corner: (224, 48)-(256, 80).
  file(4, {.x = 224, .y = 80, .pattern = 4, .blend = kMultiplicative, .anchor = kBottomLeft});
  // Cell 1 mirrored (a zoom X of -100 reverses its corners): (368, 16)-(400, 48).
  file(5, {.x = 400, .y = 16, .pattern = 1, .zoom = -100, .zoomMode = kZoomXOnly});
  // Cell 1 turned a quarter about its centre (448, 48).
  file(6, {.x = 448, .y = 48, .pattern = 1, .angle = 900, .anchor = kCentre});
  // Coded texts in the four blends, and the first one again further right.
  const int32_t textX[] = {16, 112, 208, 336, 432};
  const int32_t textBlend[] = {kAlpha, kAdditive, kSubtractive, kMultiplicative, kAlpha};
  for (int i = 0; i < 5; ++i) {
    list.push_back(Show(7 + i, kText, kDemoSceneText, {.x = textX[i], .y = 96, .blend = textBlend[i]}));
  }
  // Cell 2, shown after a delay of 20 frames: (496, 16)-(528, 48).
  file(12, {.x = 496, .y = 16, .pattern = 2, .delay = 20});
  // Cell 4 at (544, 16), pushed 40 right by the offset effect: (584, 16)-(616, 48).
  file(13, {.x = 544, .y = 16, .pattern = 4});
  // Cell 1 darkened by the tone effect, by its top-right corner: (496, 56)-(528, 88).
  file(14, {.x = 528, .y = 56, .pattern = 1, .anchor = kTopRight});
  // Cell 3 at (560, 56), zoomed to 200 % about that point: (560, 56)-(624, 120).
  file(15, {.x = 560, .y = 56, .pattern = 3});
  // Window frames of 56 x 44 in the four blends, left of the path in rows 5-6.
  for (int i = 0; i < 4; ++i) {
    list.push_back(Show(16 + i, kWindow, kDemoFrameImage,
                        {.x = 16 + 64 * i, .y = 164, .blend = textBlend[i], .sizeX = 56, .sizeY = 44}));
  }
  // Cell 3 under the characters (layer -1): (328, 16)-(360, 48).
  file(-1, {.x = 328, .y = 16, .pattern = 3});
  list.push_back(Effect(13, 2, 40, 0, 0, 0));       // offset (40, 0), at once
  list.push_back(Effect(14, 1, -50, -50, -50, 0));  // tone (-50 of 100 per channel), at once
  list.push_back(Effect(15, 4, 560, 56, 200, 0));   // zoom 200 % about (560, 56), at once
  return list;
}

}  // namespace

MapEvent DemoSceneEvent() {
  using commands::SetTo;
  MapEvent event(kDemoSceneEvent);
  event.name = "Scene";
  event.x = kDemoSceneX;
  event.y = kDemoSceneY;
  EventPage& page = event.pages[0];
  page.condition.trigger = 3;  // hero touch
  List& list = page.commands;
  list.push_back(NoteFrame(kSceneStartFrame));
  list.push_back(SetTo(9000061, -1));  // no fog: the map under the pictures is plain
  for (const EventCommand& c : ShowPictures()) list.push_back(c);
  list.push_back(NotePicture(kSceneDelayedBefore, 12, 0));
  list.push_back(Wait(kDemoScenePicturesFrames));
  // Picture 6 turns back to 0 and picture 3 fades out, both over half a
  // second; a flash effect on picture 14 over a second and a shake of
  // picture 13 (three swings of 2 x 4 updates, 6 pixels across).
  list.push_back(NotePicture(kSceneDelayedAfter, 12, 0));
  list.push_back(Move(6, {.x = 448,
                          .y = 48,
                          .pattern = kKeep,
                          .opacity = kKeep,
                          .zoom = kKeep,
                          .angle = 0,
                          .frames = kTurnFrames,
                          .blend = kKeepBlend,
                          .anchor = kCentre}));
  list.push_back(Erase(3, 3, kTurnFrames));
  list.push_back(Effect(14, 0, 100, 100, 100, 2 * kTurnFrames));
  list.push_back(Effect(13, 3, 6, 0, 3, 4));
  list.push_back(Wait(kTurnFrames / 2));
  list.push_back(NotePicture(kSceneTurnHalfway, 6, 6));
  list.push_back(NotePicture(kSceneEraseHalfway, 3, 0));
  list.push_back(Wait(kTurnFrames / 2 + kPauseFrames));
  list.push_back(NotePicture(kSceneTurnEnded, 6, 6));
  list.push_back(NotePicture(kSceneErasedWidth, 3, 2));
  // The tone: every channel at 50 of 100 (-127), at once.
  list.push_back(NoteFrame(kSceneToneFrame));
  list.push_back(Cmd({kCmdColorTone, 50 | 50 << 8 | 50 << 16, 0}));
  list.push_back(Wait(kStepFrames));
  // A white flash over a third of a second.
  list.push_back(Cmd({kCmdColorTone, 200 | 200 << 8 | 200 << 16 | 1 << 24, kDemoSceneFlashFrames}));
  list.push_back(Wait(kDemoSceneFlashFrames + kPauseFrames));
  // The tone undone and every picture erased at once.
  list.push_back(Cmd({kCmdColorTone, 100 | 100 << 8 | 100 << 16, 0}));
  list.push_back(Erase(-1, 19, 0));
  list.push_back(Wait(kPauseFrames));
  // The map frozen while it scrolls two chips right and a block of wall
  // replaces the grass at chips (12-15, 1-2) of the ground layer.
  list.push_back(NoteFrame(kSceneFreezeFrame));
  list.push_back(Cmd({kCmdFreezeScreen}));
  list.push_back(Cmd({kCmdScrollMap, 0 | 4 << 4, 2, 0}));
  list.push_back(Cmd({kCmdRewriteTiles, 1, 12, 1, 4, 2, 8 + 1}));
  list.push_back(Wait(kStepFrames));
  list.push_back(Cmd({kCmdUnfreezeScreen}));
  list.push_back(Wait(kStepFrames));
  // Out, over to the second map, and in through the rule graphic over a
  // third of a second, every interpreter waiting for it.
  list.push_back(Cmd({kCmdTransitionSetting, 0, kDemoSceneWipeFrames | 1 << 16}));
  list.push_back(Cmd({kCmdScreenOut}));
  list.push_back(Wait(kOutFrames));
  list.push_back(Cmd({kCmdSetPosition, -1, 10, 7, kDemoSecondMap}));
  list.push_back(Wait(kOutFrames));
  list.push_back(NoteFrame(kSceneScreenInFrame));
  list.push_back(Cmd({kCmdScreenIn}));
  list.push_back(Wait(1));  // held until the transition has ended
  list.push_back(NoteFrame(kSceneEndFrame));
  list.push_back(Cmd({kCmdBlank}));
  return event;
}

uint32_t DemoCellPixel(int cell, int x, int y) {
  // Red rises across, green down, blue names the cell: no two pixels of a
  // cell alike, a mirror or a turn shows.
  const uint32_t red = 40 + 6 * static_cast<uint32_t>(x), green = 40 + 6 * static_cast<uint32_t>(y);
  const uint32_t blue = 40 + 60 * static_cast<uint32_t>(cell);
  return red << 16 | green << 8 | blue;
}

uint32_t DemoFramePixel(int x, int y) {
  // Each of the nine cells its own colour; a lighter ring on the outer edge.
  constexpr uint32_t kCells[9] = {0xC03030, 0x30C030, 0x3030C0, 0xC0C030, 0x808080,
                                  0x30C0C0, 0xC030C0, 0xF08020, 0x2080F0};
  const bool edge = x == 0 || y == 0 || x == 3 * kDemoFrameCell - 1 || y == 3 * kDemoFrameCell - 1;
  return edge ? 0xF0F0F0 : kCells[y / kDemoFrameCell * 3 + x / kDemoFrameCell];
}

int DemoRuleLevel(int x) { return std::clamp(x, 0, 639) * 255 / 639; }

std::vector<std::pair<std::string, std::string>> DemoSceneImages() {
  const auto picture = [](int width, int height, auto pixel) {
    RgbaPicture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) p.pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | pixel(x, y);
    return PngFile(p, PngOptions{});
  };
  const int cells = 2 * kDemoCellSize, frame = 3 * kDemoFrameCell;
  return {
      {kDemoCellsImage, picture(cells, cells,
                                [](int x, int y) {
                                  const int cell = y / kDemoCellSize * 2 + x / kDemoCellSize;
                                  return DemoCellPixel(cell, x % kDemoCellSize, y % kDemoCellSize);
                                })},
      {kDemoFrameImage, picture(frame, frame, DemoFramePixel)},
      {kDemoRuleImage, picture(640, 480,
                               [](int x, int) {
                                 const uint32_t v = static_cast<uint32_t>(DemoRuleLevel(x));
                                 return v << 16 | v << 8 | v;
                               })},
  };
}
