// The occurrence table: how often each scenario event has started and on
// which day it last did, a variable-database row per event name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The event's row in the table; none when the name has no row yet.
std::optional<int32_t> FindScenarioOccurrenceRow(const std::string& eventName);
// A number of the event's row (kOccurrenceCount, kOccurrenceDay).
int32_t ReadScenarioOccurrence(int32_t row, int32_t content);

// One more start of the event today. A name without a row gets the row
// after the table's last (row 0 when the table has none), with its name,
// the count 1 and the day.
void RecordScenarioOccurrence(const std::string& eventName);
