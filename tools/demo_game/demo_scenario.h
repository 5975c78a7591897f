// The demo's scenario scripts: a storyteller on the start map, standing
// where the demo's other walks never look, tells a story written in text
// scripts under "Data\DataOfficial" and "Data\DataExtra". Talking to her
// (decide, once the game has started) runs an event that drives the
// scenario hook: the name maps rebuilt, both folders listed and loaded a
// slice a frame, the startable automatic events collected and stepped one
// row per hook, the startable free events placed in the place table and the
// first one placed there queued by its path and stepped, then a dungeon
// file read and its startable events collected and stepped. She tells the
// story once; afterwards she says goodbye.
//
// The scripts' speech lines and choices come back to the game as calls of
// two common events, which show them through the message and choice
// windows: 120 shows a line with its speaker's name (variable-database type
// 0) in front of the demo's window, which stays up until the story is over,
// 121 gathers choices and shows them, writing the pick into 2,800,003.
#pragma once

#include "game/data/records/common_event.h"
#include "game/data/records/event_records.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The storyteller: a confirm-key event beside the top of the map, right of
// the trees.
inline constexpr int kDemoStorytellerEvent = 9;
inline constexpr int kDemoStorytellerX = 23, kDemoStorytellerY = 3;
inline constexpr char kDemoStorytellerSheet[] = "Chara\\teller.png";
inline constexpr int kDemoSpeechCommon = 120, kDemoChoiceCommon = 121;

// Variables of the demo's scenario events.
inline constexpr int kDemoToldVariable = 2000020;         // 1 once the story has been told
inline constexpr int kDemoSpeechCountVariable = 2000021;  // speech lines shown
inline constexpr int kDemoSpeakerVariable = 2000022;      // the last line's speaker (type 0 row; negative: none)
inline constexpr int kDemoChoiceCountVariable = 2000023;  // choices gathered since the last reset
inline constexpr int kDemoSpeechText = 3000001;           // string variable 1: the last line's text
inline constexpr int kDemoChoiceTexts = 3000002;          // string variables 2-4: the choices gathered
inline constexpr int kDemoMaxChoices = 3;
// The calendar the scripts' period conditions read (the scenario's period
// variables): year 1, month 4, day 1, and the day counter, as the
// storyteller sets them.
inline constexpr int kDemoYear = 1, kDemoMonth = 4, kDemoDay = 1, kDemoDayCounter = 3;

// The folders the storyteller loads, the free event's place and the
// dungeon file (string variable 0 holds its folder prefix).
inline constexpr char kDemoOfficialFolder[] = "DataOfficial";
inline constexpr char kDemoExtraFolder[] = "DataExtra";
inline constexpr char kDemoDungeonPrefix[] = "DataOfficial\\";
inline constexpr char kDemoDungeonFile[] = "Cave.txt";

// The characters of variable-database type 0 in UTF-8 (row 0 is the hero,
// "主人公" to the scripts) with their six stats of type 2 (筋力, 敏捷, 生命,
// 知力, 意志, 魅力).
struct DemoCharacter {
  const char* name;
  std::array<int32_t, 6> stats;
};
const std::vector<DemoCharacter>& DemoCharacters();
// The places of type 19 in UTF-8; type 20 has a row for each.
const std::vector<const char*>& DemoPlaces();
// Contents of type 20 (the place table): the count, the list text and
// three pairs of a file name and an appearance name.
inline constexpr int kDemoPlaceTableContents = 8;

// The storyteller's event (two pages: the story, then a goodbye).
MapEvent DemoStorytellerEvent();
// Common events 120 and 121, their numbers set.
std::vector<CommonEvent> DemoScenarioCommonEvents();
// The scenario's files: the path under the game folder ('/' separators) and
// the Shift-JIS bytes.
std::vector<std::pair<std::string, std::string>> DemoScenarioFiles();
