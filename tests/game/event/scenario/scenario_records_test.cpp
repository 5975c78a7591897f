// The scenario records and the line preparation all scenario files share.
#include "game/event/scenario/scenario_fields.h"
#include "game/event/scenario/scenario_objects.h"

#include <gtest/gtest.h>

namespace {

// Checks the values a new scenario event starts with, that a copied event can be stepped without
// touching its source, how a script line is cut into a fixed number of fields, and how the number
// at the front of a field is read. No fixture is used: each test passes plain values in and
// compares what comes back.
TEST(ScenarioRecords, ANewEventAndACopySteppedApart) {
  ScenarioEvent event = ConstructScenarioEvent("Official\\Event_Auto\\a.txt", kScenarioFreeEvent);
  EXPECT_EQ(event.appearanceName, "\x81\x48\x81\x48\x81\x48\x81\x48\x81\x48");
  EXPECT_EQ(event.place, "<<NOTHING>>");
  EXPECT_EQ(event.currentCommand, -2);
  EXPECT_EQ(event.lastConditionIndex, -1);
  EXPECT_EQ(event.kind, kScenarioFreeEvent);
  AppendStartCondition(event);
  AppendStartCondition(event);
  EXPECT_EQ(event.lastConditionIndex, 1);
  EXPECT_EQ(event.conditionTexts.size(), 2u);

  event.commandInts = {{90}, {91}};
  event.commandTexts = {{}, {"x"}};
  event.labelMap["x"] = 0;
  ScenarioEvent copy = event;
  copy.currentCommand = 1;
  copy.labelMap["x"] = 1;
  EXPECT_EQ(event.currentCommand, -2);
  EXPECT_EQ(event.labelMap["x"], 0);
}

TEST(ScenarioFields, CommasSpacesAndMarkers) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;  // the first ones; the rest empty
  };
  const Case cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a b\tc", {"ab", "c"}},  // spaces vanish, tabs split
      {",a", {"<>", "a"}},
      {"a,,b", {"a", "<>", "b"}},
      {"a,,,b", {"a", "<>", "b"}},  // three commas: one marker
      {"a,,,,b", {"a", "<>", "<>", "b"}},
      {"a,", {"a"}},
      {"", {}},
      {"\x81\x40x,y", {"\x81\x40x", "y"}},  // the ideographic space stays
  };
  for (const Case& c : cases) {
    const std::vector<std::string> fields = SplitScenarioFields(c.line, 15);
    // ASSERT stops the test on a wrong size, because the loop below indexes fields 0 to 14.
    ASSERT_EQ(fields.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
      // Past the listed fields an empty string is expected, so "a," must give "a" and fourteen
      // empty fields, with no marker for the trailing comma.
      EXPECT_EQ(fields[i], i < c.fields.size() ? c.fields[i] : "") << c.line << " field " << i;
    }
  }
  std::string many;
  for (int i = 0; i < 20; ++i) many += std::to_string(i) + ",";
  const std::vector<std::string> fields = SplitScenarioFields(many, 15);
  EXPECT_EQ(fields[14], "14") << "fields past the last one are dropped";
}

TEST(ScenarioFields, LeadingNumbers) {
  const std::pair<const char*, int32_t> cases[] = {
      {"12", 12},
      {"-7x", -7},
      {"+3", 3},
      {"x1", 0},
      {"<>", 0},
      {"", 0},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  // Reading stops at the first character that fits no number, and values outside 32 bits are held
  // at the nearest limit.
  for (const auto& [field, value] : cases) EXPECT_EQ(ReadScenarioNumber(field), value) << field;
}

}  // namespace
