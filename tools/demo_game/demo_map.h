// The demo's start map and everything it draws with: a tileset of plain
// chips (ground, wall, chips above and at the characters' level, a bush, a
// counter) and two animated autotiles, the hero's and the followers' sheets
// with a shadow, map events on a route, at random and toward the hero and
// of the trigger kinds confirm, automatic, parallel, hero touch and any touch, a
// panorama and a fog. The images are made here.
#pragma once

#include "tests/support/game_files/map_file_writer.h"
#include "tests/support/game_files/tileset_writer.h"

#include <string>

inline constexpr char kDemoHeroSheet[] = "Chara\\hero.png";
inline constexpr char kDemoFollowerSheets[2][16] = {"Chara\\ally1.png", "Chara\\ally2.png"};
// Every sheet holds eight directions, as the demo's "Game.dat" says (its
// setting byte 1 is 8), and so does the one shadow sheet (shadow number 0).
inline constexpr char kDemoShadow[] = "Chara\\shadow.png";
inline constexpr char kDemoPanorama[] = "Pano\\sky.png";
inline constexpr char kDemoFog[] = "Pano\\mist.png";
inline constexpr int kDemoMapWidth = 30, kDemoMapHeight = 20;
// Each trigger kind's event adds 1 to variable kDemoTriggerVariable + kind
// when it runs.
inline constexpr int kDemoTriggerVariable = 2000010;
// The event ids of the moving events.
inline constexpr int kDemoRouteEvent = 0, kDemoRandomEvent = 1, kDemoTowardEvent = 2;
// The automatic event runs once: its page holds while its variable is 0.
inline constexpr int kDemoAutomaticEvent = 4;

TilesetFixture DemoTileset();
MapFileFixture DemoStartMap(const std::string& name);
// The map a transfer leads to: floor inside a wall, no events.
inline constexpr int kDemoSecondMapWidth = 20, kDemoSecondMapHeight = 15;
MapFileFixture DemoSecondMap(const std::string& name);
// Every image of the demo, as PNG files: name and bytes.
std::vector<std::pair<std::string, std::string>> DemoImages();
