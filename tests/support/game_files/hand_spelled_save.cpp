#include "tests/support/game_files/hand_spelled_save.h"

#include <cstdint>
#include <initializer_list>

namespace {

// A follower as the game builds it: event id -3 - n, passing through.
#define FOLLOWER(id)                                                                     \
  id, 0xFF, 0xFF, 0xFF,             /* event id */                                       \
      0, 0, 0, 0, 0, 0, 0, 0,       /* x, y */                                           \
      0, 0, 0, 0,                   /* height */                                         \
      0,                            /* erased */                                         \
      0xFF, 0xFF, 0xFF, 0xFF,       /* graphic number -1: a named sheet */               \
      1, 0, 0,                      /* name: 16-bit length 1, the zero */                \
      0xFF, 0, 0, 0, 2, 0, 1, 0,    /* opacity 255, blend 0, direction 2, pattern 1 */   \
      0, 1,                         /* no forced route; passes through */                \
      3, 3, 3, 0, 3, 2, 0, 0, 0, 0, /* route: animation speed, move speed,               \
                                       frequency, move type, options, flags;             \
                                       no commands */                                    \
      3, 3, 3, 0, 3, 2, 0, 0, 0, 0, /* saved route, the same */                          \
      0, 0, 4, 0, 6, 0, 2, 0,       /* move type 0, speed 4, frequency 6, animation 2 */ \
      0, 0, 0, 0,                   /* route index, saved route index */                 \
      0, 0, 0,                      /* direction fixed, drawn on top, faced the hero */  \
      0, 0, 0, 0                    /* reserved list: none */

// clang-format off
const std::initializer_list<uint8_t> kSave = {
    // Header: key bytes at 0, 3 and 9 all 0, so the body is plain and the
    // check byte at 2 is not compared.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0x19,                                   // first marker
    13, 0, 'F', 'i', 'x', 't', 'u', 'r', 'e', ' ', 'G', 'a', 'm', 'e', 0,  // title, length with its zero
    105, 0,                                 // version 105

    // The map.
    0, 0, 0, 0,                             // map id 0
    8, 0, 0, 0, 4, 0, 0, 0,                 // scroll x 8, scroll y 4
    1, 0, 0, 0, 1, 0, 0, 0,                 // 1 x 1 tiles
    0xA0, 0x86, 0x01, 0x00,                 // layer 0: 100000, the empty tile
    5, 0, 0, 0,                             // layer 1: chip 5
    0x40, 0x0D, 0x03, 0x00,                 // layer 2: 200000, autotile 2
    6, 0, 0, 0, 'a', '.', 'p', 'n', 'g', 0, // base image "a.png", 32-bit length with the zero
    1, 0, 0, 0, 0,  1, 0, 0, 0, 0,  1, 0, 0, 0, 0,  1, 0, 0, 0, 0,  // autotile images 0-3: empty
    1, 0, 0, 0, 0,  1, 0, 0, 0, 0,  1, 0, 0, 0, 0,                  // autotile images 4-6: empty
    2, 0, 0, 0,                             // two tile flags, four bytes each
    0x0F, 0, 0, 0, 0x40, 0x01, 0, 0,        // a wall; bush at the characters' level
    0, 0, 0, 0,                             // no map events
    0, 0, 0, 0,                             // reserved list: none

    // The main interpreter.
    0, 0,                                   // flags A and B
    61, 0, 0, 0,                            // play seconds 61
    0, 0, 0, 0,                             // spare int
    0xFF, 0xFF, 0xFF, 0xFF,                 // BGM -1
    0xFF, 0xFF, 0xFF, 0xFF,                 // BGS -1
    0, 0, 0x80, 0x3F,                       // draw ratio 1.0f
    0, 0, 0, 0,                             // frame skip
    0, 0, 0, 0,                             // message number
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // message window x, y: -1
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // choice window x, y: -1
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // choice settings -1
    0, 0, 0, 0,                             // choice start row
    0x81, 0xFF, 0, 0, 0, 0,                 // tone now: red -127, green, blue 0
    0x81, 0xFF, 0, 0, 0, 0,                 // tone target: the same
    0, 0, 0, 0, 0, 0,                       // tone start
    0xFF, 0xFF, 0xFF, 0xFF,                 // tone frames left, total: -1
    0, 0, 0, 0, 0, 0,                       // flash colour
    0xFF, 0xFF, 0xFF, 0xFF,                 // flash frames left, total: -1
    22, 0, 0, 0,                            // text size 22
    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,  // panorama -1, values 0
    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // fog -1, values 0
    0xFF, 0, 0, 0,                          // fog opacity 255
    0,                                      // auto moves held
    0, 0,                                   // party shadow number
    16, 0, 0, 0, 5, 0, 0, 0,                // key repeat delay 16, interval 5
    0x40, 0x01, 137, 0,                     // message centre x 320, y offset 137
    150, 0, 0x90, 0x01,                     // entry field x 150, y 400
    120, 0, 0, 0,                           // message speed 120
    0x40, 0x42, 0x0F, 0x00,                 // text picture speed 1,000,000
    1, 0, 0, 0,                             // message open delay 1
    1,                                      // choice placement flag
    0, 0, 0, 0,                             // scroll lock
    0, 0, 0, 0, 0, 0, 0, 0,                 // coded-text and window settings
    0xFF, 0xFF, 0xFF, 0xFF, 20, 0, 0, 0, 0, // transition -1, 20 frames, flag 0
    1, 0, 0, 0, 2, 0, 0, 0, 'A', 'l',      // party texts: one, "Al", 32-bit length, no zero
    5, 0, 0, 0,                             // five follower shadow numbers
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0, 0, 0, 0,                             // choice style
    0, 0, 0, 0, 0, 0, 0, 0,                 // panorama value 4, fog value 5
    0, 0, 0, 0, 0, 0, 0, 0,                 // key-input settings 1, 2
    0x90, 0, 0, 0, 0x10, 0, 0, 0,           // keyboard key 1, pad button 1
    0x91, 0, 0, 0, 0x20, 0, 0, 0,           // keyboard key 2, pad button 2
    0x92, 0, 0, 0, 0x40, 0, 0, 0,           // keyboard key 3, pad button 3
    2, 0,                                   // follower spacing 2
    2, 0, '<', 0,                           // message prefix "<", 16-bit length with its zero
    1, 0, 0,                                // message suffix empty
    77, 0, 0, 0,                            // frame counter 77

    // The variables.
    7, 0, 0, 0,                             // random state 7
    1, 0, 0, 0,                             // self variables: one map,
    1, 0, 0, 0,                             //   one event,
    2, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  //   two slots: 5, -1
    1, 0, 0, 0,                             // numeric groups: one,
    2, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0,   //   of two: 10, 20
    1, 0, 0, 0, 2, 0, 's', 0,               // string variables: one, "s"
    0, 0, 0, 0,                             // common self numbers: none
    0, 0, 0, 0,                             // common self texts: none

    // The hero: event id -2 at 18, 14 half tiles.
    0xFE, 0xFF, 0xFF, 0xFF,                 // event id -2
    18, 0, 0, 0, 14, 0, 0, 0,               // x, y
    0, 0, 0, 0,                             // height
    0,                                      // erased
    0xFF, 0xFF, 0xFF, 0xFF,                 // graphic number -1
    9, 0, 'h', 'e', 'r', 'o', '.', 'p', 'n', 'g', 0,   // "hero.png", 16-bit length with its zero
    0xFF, 0, 0, 0, 8, 0, 1, 0,              // opacity 255, blend 0, direction 8 (up), pattern 1
    0, 0,                                   // no forced route; does not pass through
    3, 3, 3, 0, 3, 2, 0, 0, 0, 0,           // route
    3, 3, 3, 0, 3, 2, 0, 0, 0, 0,           // saved route
    0, 0, 4, 0, 6, 0, 2, 0,                 // move type, speed, frequency, animation speed
    0, 0, 0, 0,                             // route indexes
    0, 0, 0,                                // direction fixed, drawn on top, faced the hero
    0, 0, 0, 0,                             // reserved list
    5, 0, 0, 0,                             // five followers
    FOLLOWER(0xFD), FOLLOWER(0xFC), FOLLOWER(0xFB), FOLLOWER(0xFA), FOLLOWER(0xF9),
    0, 0,                                   // single-slot followers, step recorded
    0, 0, 0, 0,                             // step history: none

    // The pictures: one file picture halfway through a move.
    1, 0,                                   // 16-bit count
    3, 0, 0, 0,                             // number 3
    0, 0,                                   // not erasing, not removed
    1, 0,                                   // anchor 1 (centre)
    0, 0,                                   // not a string or window picture
    6, 0, 'a', '.', 'p', 'n', 'g', 0,      // "a.png", 16-bit length with its zero
    10, 0, 0, 0, 20, 0, 0, 0,               // target x 10, y 20
    1, 0, 0, 0, 1, 0, 0, 0,                 // split 1 x 1
    1, 0, 0, 0,                             // pattern 1
    0xFF, 0, 0, 0,                          // opacity 255
    0, 0, 0, 0,                             // blend 0
    5, 0, 0, 0, 10, 0, 0, 0,                // 5 of 10 frames left
    100, 0, 0, 0, 100, 0, 0, 0,             // zoom 100, 100
    0, 0, 0, 0,                             // angle
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // colour target
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // colour start
    0x64, 0x64, 0x64, 0, 0x64, 0x64, 0x64, 0,  // effect tone target, start: neutral 100, 100, 100
    0, 0, 0, 0, 0, 0, 0, 0,                 // effect tone left, total
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // offset
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // zoom point
    100, 0, 0, 0, 100, 0, 0, 0,             // zoom percent target, start

    // The variable database: one type.
    111,                                    // the record's first byte
    1, 0, 0, 0,                             // one type
    0xFE, 0xFF, 0xFF, 0xFF,                 // -2: the newer layout
    0, 0, 0, 0,                             // data-name mode 0
    2, 0, 0, 0, 0xE8, 0x03, 0, 0, 0xD0, 0x07, 0, 0,  // two contents: 1000 (number), 2000 (text)
    1, 0, 0, 0,                             // one row:
    42, 0, 0, 0, 2, 0, 0, 0, 't', 0,        //   42, "t" (32-bit length with its zero)

    // The replay log.
    1,                                      // form 1
    2, 0, 0, 0,                             // two entries
    250, 7, 0, 0, 0,                        // start marker, random state 7
    3, 0x10,                                // three frames of the decide button

    0x19,                                   // last marker
};
// clang-format on

#undef FOLLOWER

}  // namespace

std::string HandSpelledSave() {
  std::string bytes;
  for (uint8_t b : kSave) bytes += static_cast<char>(b);
  return bytes;
}

SaveFixture HandSpelledSaveFixture() {
  SaveFixture save;
  save.map.scrollX = 8;
  save.map.scrollY = 4;
  save.map.width = save.map.height = 1;
  save.map.tiles = {100000, 5, 200000};
  save.map.baseImage = "a.png";
  save.map.tileFlags = {0x0F, 0x140};
  save.interpreter.playSeconds = 61;
  save.interpreter.tone = {-127, 0, 0, -127, 0, 0, 0, 0, 0};
  save.interpreter.partyTexts = {"Al"};
  save.interpreter.messagePrefix = "<";
  save.interpreter.frameCounter = 77;
  save.variables.randomState = 7;
  save.variables.selfVariables = {{{5, -1}}};
  save.variables.numericGroups = {{10, 20}};
  save.variables.strings = {"s"};
  save.hero.x = 18;
  save.hero.y = 14;
  save.hero.graphicName = "hero.png";
  save.hero.direction = 8;
  SavePictureFixture picture;
  picture.number = 3;
  picture.anchor = 1;
  picture.text = "a.png";
  picture.x = 10;
  picture.y = 20;
  picture.remaining = 5;
  picture.total = 10;
  save.pictures = {picture};
  DbFixtureType type;
  type.itemCodes = {1000, 2000};
  type.rowNumbers = {{42}};
  type.rowTexts = {{"t"}};
  save.variableDb = {type};
  save.replay.entries = {{250, 7}, {3, 0x10}};
  return save;
}
