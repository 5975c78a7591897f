// The demo's window graphics and the window behind its messages. The
// message window of the player draws only its text and page cursor, so the
// demo's events draw the window themselves: a window picture of the skin,
// shown before a message and erased after it. The choice window draws the
// same skin itself (system database type 10, row 1). Every image holds the
// game's transparent colour wherever it is clear.
#pragma once

#include "game/data/records/event_records.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The files of system database type 10 (under the data folder) and icon 1.
inline constexpr char kDemoMessageCursorFile[] = "SystemFile\\MessageCursor.png";
inline constexpr char kDemoWindowSkinFile[] = "SystemFile\\WindowSkin.png";
inline constexpr char kDemoChoiceCursorFile[] = "SystemFile\\ChoiceCursor.png";
inline constexpr char kDemoIconFile[] = "BasicData\\icon001.png";
// The skin: a 3 x 3 split of cells of this size, a light border round the
// inside colour, the corners rounded off in the transparent colour.
inline constexpr int kDemoSkinCell = 16;
inline constexpr uint32_t kDemoSkinInside = 0x2040A0, kDemoSkinBorder = 0xB0C8F0;
// Icon 1: a green gem.
inline constexpr uint32_t kDemoIconGreen = 0x40E040;

// The window picture: number (of the layer drawn before the message
// window), place and size round the message text (half a chip in, 9.5
// chips down, three lines and the page cursor), opacity.
inline constexpr int32_t kDemoWindowPicture = 99000;
inline constexpr int kDemoWindowX = 8, kDemoWindowY = 296, kDemoWindowWidth = 624, kDemoWindowHeight = 176;
inline constexpr int kDemoWindowOpacity = 230;

// The commands that show the window and erase it at once.
EventCommand DemoWindowShown(int8_t indent = 0);
EventCommand DemoWindowErased(int8_t indent = 0);
// The window images: name under the data folder and PNG bytes.
std::vector<std::pair<std::string, std::string>> DemoWindowImages();
