// Tests of the scenario conditions and runtime: a game state with the
// occurrence table (variable-database type 17: name, count, day), the place
// table (type 20: count, list, then pairs of texts up to content 99) and
// common events up to 121, and builders of events by hand.
#pragma once

#include "game/data/records/database.h"
#include "game/data/state/data_objects.h"
#include "game/data/variables/variable_store.h"
#include "game/event/event_objects.h"
#include "game/event/scenario/scenario_objects.h"
#include "tests/game/event/event_test.h"

#include <string>
#include <vector>

struct ScenarioRow {
  std::vector<int32_t> ints;
  std::vector<std::string> texts = {};
};

class ScenarioTest : public EventTest {
protected:
  static constexpr int32_t kDay = 2100000;
  static constexpr int32_t kOccurrenceRowBase = 1117000000;
  static constexpr int32_t kPlaceRowBase = 1120000000;

  void SetUp() override {
    EventTest::SetUp();
    PrepareScenarioTables();
  }

public:
  // Common events 0-129, the occurrence table with rows 0 and 1 and the
  // place table with rows 0-3.
  static void PrepareScenarioTables() {
    TheCommonEventList->NumberCommonEvents(130);
    ResetVariableStore(*TheVariableStore, *TheCommonEventList);
    MakeType(*TheVariableDatabase, 17, {2000, 1000, 1001}, 2);
    std::vector<int32_t> placeItems = {1000};
    for (int32_t slot = 0; slot < 99; ++slot) placeItems.push_back(2000 + slot);
    MakeType(*TheVariableDatabase, 20, placeItems, 4);
  }

protected:
  static ScenarioEvent Event(const std::string& name, std::vector<ScenarioRow> rows = {},
                             int32_t kind = kScenarioAutomaticEvent) {
    ScenarioEvent event = ConstructScenarioEvent("Official\\Event_Auto\\" + name + ".txt", kind);
    event.eventName = name;
    for (ScenarioRow& row : rows) {
      event.commandInts.push_back(std::move(row.ints));
      event.commandTexts.push_back(std::move(row.texts));
    }
    return event;
  }
  // Appends a start-condition row.
  static void Condition(ScenarioEvent& event, int32_t kind, int32_t first, int32_t second, std::string text = "") {
    AppendStartCondition(event);
    event.conditionKinds.back() = kind;
    event.conditionFirstValues.back() = first;
    event.conditionSecondValues.back() = second;
    event.conditionTexts.back() = std::move(text);
  }
  // An occurrence row as the runtime leaves it.
  static void Occurred(const std::string& name, int32_t row, int32_t count, int32_t day) {
    TheScenarioNameMaps->eventNameMap[name] = row;
    SetText(kOccurrenceRowBase + row * 100, name);
    SetVar(kOccurrenceRowBase + row * 100 + 1, count);
    SetVar(kOccurrenceRowBase + row * 100 + 2, day);
  }
  static CommandList& Common(int32_t id) { return TheCommonEventList->events[static_cast<size_t>(id)].commands; }
};
