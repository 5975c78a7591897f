// Map headers, map events and event pages in their file form.
#include "game/data/files/event_record_file.h"

#include <algorithm>

namespace {

// The writers put these markers around each event and page. The readers step over the bytes
// without comparing them, so a different value there does not stop a load.
constexpr uint8_t kEventStart = 0x6F, kEventEnd = 0x70, kPageStart = 0x79, kPageEnd = 0x7A;
constexpr int32_t kEventTag = 12345;
// The smallest stored page and command, for checking their counts.
constexpr size_t kMinPageBytes = 1 + 4 + 4 + 4 + 37 + 10 + 4 + 4 + 1;
// With 400 bytes remaining, a count of 101 commands is refused, since 101 * 4 is 404.
constexpr size_t kMinCommandBytes = 4;

// A byte list that grows to the stored count and never shrinks.
bool ReadByteList(std::vector<uint8_t>& bytes, DataFileBuffer& source) {
  // The count is checked before the list grows, so a damaged count cannot ask for a huge
  // allocation. With 20 bytes held and 10 stored, the first ten are replaced and the size stays
  // 20.
  const int32_t count = source.ReadI32();
  if (!source.CountFits(count, 1)) return source.Fail();
  if (bytes.size() < static_cast<size_t>(count)) bytes.resize(static_cast<size_t>(count));
  return source.ReadItem(bytes.data(), static_cast<size_t>(count));
}

void WriteByteList(const std::vector<uint8_t>& bytes, DataFileBuffer& target) {
  target.WriteI32(static_cast<int32_t>(bytes.size()));
  target.WriteItem(bytes.data(), bytes.size());
}

// Each array is stored whole: all flags, then all left values, then all right values. The loops
// take their lengths from the arrays, so resizing one in PageCondition changes the file layout.
void ReadPageCondition(PageCondition& condition, DataFileBuffer& source) {
  condition.trigger = source.ReadU8();
  for (uint8_t& flag : condition.flags) flag = source.ReadU8();
  for (int32_t& left : condition.left) left = source.ReadI32();
  for (int32_t& right : condition.right) right = source.ReadI32();
}

void WritePageCondition(const PageCondition& condition, DataFileBuffer& target) {
  target.WriteU8(condition.trigger);
  for (uint8_t flag : condition.flags) target.WriteU8(flag);
  for (int32_t left : condition.left) target.WriteI32(left);
  for (int32_t right : condition.right) target.WriteI32(right);
}

}  // namespace

// Fills the page in stored order and stops at the first part that fails, leaving the fields read
// so far changed.
bool ReadEventPage(EventPage& page, DataFileBuffer& source) {
  source.ReadU8();  // start marker: the structure alone decides
  page.graphicIndex = source.ReadI32();
  page.graphicName = source.ReadText();
  page.direction = source.ReadU8();
  page.pattern = source.ReadU8();
  page.opacity = source.ReadU8();
  page.blend = source.ReadU8();
  ReadPageCondition(page.condition, source);
  // The single-value reads above are not checked one by one; an overrun in any of them is caught
  // here before the route is read.
  if (source.overrun || !ReadMoveRoute(page.route, source)) return false;
  const int32_t count = source.ReadI32();
  if (!source.CountFits(count, kMinCommandBytes)) return source.Fail();
  page.commandCount = count;
  // Assigning default commands first drops whatever a reused page held, unlike pageBytes, which
  // keeps its tail.
  page.commands.assign(static_cast<size_t>(count), EventCommand());
  for (EventCommand& command : page.commands) {
    if (!ReadEventCommand(command, source)) return false;
  }
  if (!ReadByteList(page.pageBytes, source)) return false;
  source.ReadU8();  // end marker
  // A buffer that ends just before the end marker fails here, although the marker's value is
  // ignored.
  return !source.overrun;
}

bool ReadMapEvent(MapEvent& event, DataFileBuffer& source) {
  source.ReadU8();   // start marker
  source.ReadI32();  // header tag
  event.id = source.ReadI32();
  event.name = source.ReadText();
  event.x = source.ReadI32();
  event.y = source.ReadI32();
  const int32_t pageCount = source.ReadI32();
  if (!source.CountFits(pageCount, kMinPageBytes)) return source.Fail();
  event.pageCount = pageCount;
  if (!ReadByteList(event.headerBytes, source)) return false;
  // Existing page objects are reused and new ones added only when needed. Pages beyond pageCount
  // from an earlier read stay in the list, so pageCount tells how many were filled.
  for (size_t i = 0; i < static_cast<size_t>(pageCount); ++i) {
    if (i >= event.pages.size()) event.pages.emplace_back();
    if (!ReadEventPage(event.pages[i], source)) return false;
  }
  source.ReadU8();  // end marker
  return !source.overrun;
}

bool ReadMapHeader(MapHeader& header, DataFileBuffer& source) {
  header.name = source.ReadText();
  header.tileset = source.ReadI32();
  header.width = source.ReadI32();
  header.height = source.ReadI32();
  header.eventCount = source.ReadI32();
  return !source.overrun;
}

// The page is not const because its commandCount is refreshed from the list. On false, the bytes
// already written stay in the target.
bool WriteEventPage(EventPage& page, DataFileBuffer& target) {
  target.WriteU8(kPageStart);
  target.WriteI32(page.graphicIndex);
  target.WriteText(page.graphicName);
  target.WriteU8(page.direction);
  target.WriteU8(page.pattern);
  target.WriteU8(page.opacity);
  target.WriteU8(page.blend);
  WritePageCondition(page.condition, target);
  if (!WriteMoveRoute(page.route, target)) return false;
  page.commandCount = static_cast<int32_t>(page.commands.size());
  target.WriteI32(page.commandCount);
  for (const EventCommand& command : page.commands) {
    if (!WriteEventCommand(command, target)) return false;
  }
  WriteByteList(page.pageBytes, target);
  target.WriteU8(kPageEnd);
  return true;
}

bool WriteMapEvent(MapEvent& event, DataFileBuffer& target) {
  target.WriteU8(kEventStart);
  target.WriteI32(kEventTag);
  target.WriteI32(event.id);
  target.WriteText(event.name);
  target.WriteI32(event.x);
  target.WriteI32(event.y);
  // The count comes from the list the loop below walks, not from event.pageCount, so the two agree
  // in the file.
  target.WriteI32(static_cast<int32_t>(event.pages.size()));
  WriteByteList(event.headerBytes, target);
  for (EventPage& page : event.pages) {
    if (!WriteEventPage(page, target)) return false;
  }
  target.WriteU8(kEventEnd);
  return true;
}

// The field order must match ReadMapHeader.
void WriteMapHeader(const MapHeader& header, DataFileBuffer& target) {
  target.WriteText(header.name);
  target.WriteI32(header.tileset);
  target.WriteI32(header.width);
  target.WriteI32(header.height);
  target.WriteI32(header.eventCount);
}
