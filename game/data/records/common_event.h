// Common events: command lists shared by the whole game, numbered from 0,
// each with a trigger (none, automatic start, parallel while a condition
// holds, always parallel) and the condition on one variable.
#pragma once

#include "game/data/records/event_records.h"

#include <cstdint>
#include <string>
#include <vector>

struct CommonEvent;
// Inserts one new command at min(n, number of commands); nothing is removed.
void ResetCommonEventCommands(CommonEvent& event, int32_t n);

struct CommonEvent {
  CommonEvent() { ResetCommonEventCommands(*this, 0); }

  int32_t number = 0;
  std::string name;
  uint8_t trigger = 0x20;  // low nibble the kind, high nibble the operator
  int32_t conditionVariable = 2000000;
  int32_t conditionValue = 0;
  uint8_t byte1 = 0, byte2 = 0;
  CommandList commands;
  std::vector<uint8_t> bytes = {0};
  std::string note;
  // Kept for the editor.
  std::vector<std::string> editorTexts = std::vector<std::string>(10);
  std::vector<uint8_t> editorBytes = std::vector<uint8_t>(10, 0);
  std::vector<std::vector<std::string>> editorTextLists = std::vector<std::vector<std::string>>(10);
  std::vector<std::vector<int32_t>> editorNumberLists = std::vector<std::vector<int32_t>>(10);
  std::vector<int32_t> editorNumbers = std::vector<int32_t>(5, 0);
  bool operator==(const CommonEvent&) const = default;
};

// Trigger kinds.
constexpr int kCommonTriggerNone = 0;
constexpr int kCommonTriggerAuto = 1;
constexpr int kCommonTriggerParallelWhile = 2;
constexpr int kCommonTriggerParallel = 3;

inline int GetCommonEventTrigger(const CommonEvent& event) { return event.trigger & 0x0F; }

struct CommonEventList {
  CommonEventList() { NumberCommonEvents(10); }
  // Sizes the list to count (new entries constructed) and numbers every
  // entry by its index.
  void NumberCommonEvents(int32_t count);

  std::vector<CommonEvent> events;
  bool operator==(const CommonEventList&) const = default;
};

// "BasicData\CommonEvent.dat"
inline constexpr char kCommonEventFileName[] = "BasicData\\CommonEvent.dat";

// Reads "Data\<name>" into the list; true when it was read through. A
// missing file shows "コモンイベントデータの読み込みに失敗しました" and gives
// false; wrong file markers give false without a message; records that do
// not fit the file stop the load with false (entries read so far stay).
bool LoadCommonEvents(CommonEventList& list, const char* name);

struct DataFileBuffer;
// Reads one record at the file's cursor; false when it does not fit the
// file. A part marker other than 0x8E and 0x8F, or a record end marker other
// than 0x8F, shows the version message box and the record is read on.
bool ReadCommonEvent(CommonEvent& event, DataFileBuffer& file);

// The automatic-start test (kind 1).
bool TestCommonEventCondition(const CommonEvent& event);
// The test of a kind-2 runner; differs from the automatic one in operators
// 5 (a != c) and 6 ((a AND c) == c).
bool TestCommonEventRunnerCondition(const CommonEvent& event);
