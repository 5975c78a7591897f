#include "tools/demo_game/demo_save_point.h"

#include "game/data/records/event_command_codes.h"
#include "tests/support/game_files/event_commands.h"
#include "tests/support/game_files/event_writer.h"
#include "tools/demo_game/demo_game.h"
#include "tools/demo_game/demo_images.h"
#include "tools/demo_game/demo_window.h"

#include <cstdlib>

namespace {

// Command 220's modes.
constexpr int32_t kSave = 0, kLoad = 1;

EventCommand SaveOrLoad(int32_t mode, int8_t indent) { return Cmd({kCmdSaveLoad, mode, kDemoSaveSlot}, {}, indent); }

// A message in the window (the event's end erases it).
void Say(CommandList& list, const std::string& text, int8_t indent) {
  list.push_back(DemoWindowShown(indent));
  list.push_back(Cmd({kCmdShowMessage}, {text}, indent));
}

}  // namespace

MapEvent DemoSavePointEvent() {
  using namespace commands;
  MapEvent event(kDemoSavePointEvent);
  event.name = "Save point";
  event.x = kDemoSavePointX;
  event.y = kDemoSavePointY;
  EventPage& page = event.pages[0];
  page.graphicName = kDemoSavePointSheet;
  page.condition.trigger = 0;      // the confirm key
  page.condition.flags[0] = 0x21;  // in use; ==: once the game has started
  page.condition.left[0] = kDemoStartedVariable;
  page.condition.right[0] = 1;
  CommandList& list = page.commands;
  list = {DemoWindowShown(), Cmd({kCmdShowMessage}, {"\\c[3]A save point.\\c[0]\nThe crystal keeps your journey."}),
          Cmd({kCmdChoices, 3 | kDemoLeaveChoice << 4}, {"Save", "Load", "Leave"}),
          // The window goes before the save, so a loaded game shows none.
          CaseMarker(kDemoSaveChoice), DemoWindowErased(1), SaveOrLoad(kSave, 1)};
  Say(list, kDemoSavedText, 1);
  // A load that succeeds ends this event; the lines after it run only when
  // there was nothing to load.
  list.insert(list.end(), {CaseMarker(kDemoLoadChoice), DemoWindowErased(1), SaveOrLoad(kLoad, 1)});
  Say(list, kDemoNothingSavedText, 1);
  list.insert(list.end(), {CaseMarker(kDemoLeaveChoice), BranchEnd(), DemoWindowErased(), Cmd({kCmdBlank})});
  return event;
}

// Six columns of three patterns (straight and diagonal halves) by four
// rows of 32 x 48, as every sheet of the demo: the same crystal in every
// cell, its glint moving from pattern to pattern.
std::pair<std::string, std::string> DemoSavePointImage() {
  RgbaPicture sheet = DemoClearImage(6 * 32, 4 * 48);
  for (int cell = 0; cell < 24; ++cell) {
    const int ox = cell % 6 * 32, oy = cell / 6 * 48, pattern = cell % 3;
    // The stone under it.
    for (int y = 40; y < 47; ++y)
      for (int x = 7; x < 25; ++x)
        DemoSetPixel(sheet, ox + x, oy + y, y == 40 ? DemoRgb(150, 150, 160) : DemoRgb(110, 110, 125));
    // The crystal: a diamond 11 wide each side of its middle, 15 high each
    // side of row 24, its lit left half paler than its right.
    for (int y = 9; y < 40; ++y)
      for (int x = 5; x < 28; ++x) {
        const int across = std::abs(x - 16) * 15, down = std::abs(y - 24) * 11;
        if (across + down > 165) continue;
        const bool edge = across + down > 145;
        DemoSetPixel(sheet, ox + x, oy + y,
                     edge     ? DemoRgb(20, 60, 130)
                     : x < 16 ? DemoRgb(130, 225, 255)
                              : DemoRgb(50, 150, 225));
      }
    // The glint: a small white cross, higher in each pattern.
    const int gx = ox + 12, gy = oy + 30 - pattern * 6;
    for (int d = -1; d <= 1; ++d) {
      DemoSetPixel(sheet, gx + d, gy, DemoRgb(255, 255, 255));
      DemoSetPixel(sheet, gx, gy + d, DemoRgb(255, 255, 255));
    }
  }
  return {kDemoSavePointSheet, DemoPng(sheet)};
}
