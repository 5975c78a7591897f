#include "engine/core/library/library_handle.h"

#include <gtest/gtest.h>

namespace {

int records[8];

}  // namespace

TEST(LibraryHandle, CarriesTypeCheckAndSlot) {
  const int handle = MakeLibraryHandle(kHandleTypeGraph, 2047, 0x7FFF);
  EXPECT_EQ(handle, 0x0FFF7FFF);
  EXPECT_EQ(LibraryHandleType(handle), kHandleTypeGraph);
  EXPECT_EQ(LibraryHandleCheck(handle), 2047);
  EXPECT_EQ(LibraryHandleSlot(handle), 0x7FFF);
  EXPECT_EQ(MakeLibraryHandle(kHandleTypeImage, 0, 3), 0x38000003);
}

TEST(LibraryHandleSlots, RefusesStaleForeignAndOutOfRangeHandles) {
  LibraryHandleSlots table(kHandleTypeSound, 4);
  int32_t check = -1;
  const int first = table.Occupy(table.FindFreeSlot(), &records[0], &check);
  EXPECT_EQ(check, 0);
  EXPECT_EQ(table.Find(first), &records[0]);
  EXPECT_EQ(table.Find(-1), nullptr);
  EXPECT_EQ(table.Find(MakeLibraryHandle(kHandleTypeFont, 0, 0)), nullptr);   // other type
  EXPECT_EQ(table.Find(MakeLibraryHandle(kHandleTypeSound, 0, 4)), nullptr);  // past the table
  EXPECT_EQ(table.Find(MakeLibraryHandle(kHandleTypeSound, 0, 1)), nullptr);  // empty slot

  table.Vacate(0);
  EXPECT_EQ(table.Find(first), nullptr);
  const int reused = table.Occupy(table.FindFreeSlot(), &records[1], nullptr);
  EXPECT_EQ(LibraryHandleSlot(reused), 0);  // the empty table's mark fell back to 0
  EXPECT_EQ(table.Find(first), nullptr);    // same slot, new check value
  EXPECT_EQ(table.Find(reused), &records[1]);
}

TEST(LibraryHandleSlots, CheckCounterWrapsAfter2048Handles) {
  LibraryHandleSlots table(kHandleTypeFont, 1);
  int last = -1;
  for (int i = 0; i < 2049; ++i) {
    const int handle = table.Occupy(0, &records[0], nullptr);
    if (i == 2047) {
      EXPECT_EQ(LibraryHandleCheck(handle), 2047);
    }
    last = handle;
    table.Vacate(0);
  }
  EXPECT_EQ(LibraryHandleCheck(last), 0);
}

TEST(LibraryHandleSlots, HighWaterMarkAndSlotReuse) {
  LibraryHandleSlots table(kHandleTypeMask, 4);
  for (int i = 0; i < 4; ++i) table.Occupy(table.FindFreeSlot(), &records[i], nullptr);
  EXPECT_EQ(table.FindFreeSlot(), -1);
  EXPECT_EQ(table.HighWater(), 4);

  table.Vacate(1);
  table.Vacate(2);
  EXPECT_EQ(table.HighWater(), 4);     // a lower slot does not move the mark
  EXPECT_EQ(table.FindFreeSlot(), 1);  // full mark: first empty slot from 0
  table.Vacate(3);
  EXPECT_EQ(table.HighWater(), 1);  // drops past the empty slots below
  EXPECT_EQ(table.FindFreeSlot(), 1);
  table.Vacate(0);
  EXPECT_EQ(table.HighWater(), 0);
  EXPECT_EQ(table.Count(), 0);
}

// A record put straight into a slot above the mark (as a font made again in
// its own slot is) is emptied with the rest, and the emptied table starts
// again from slot 0 and check value 0.
TEST(LibraryHandleSlots, ClearEmptiesEverySlotEverTaken) {
  LibraryHandleSlots table(kHandleTypeFont, 8);
  const int low = table.Occupy(table.FindFreeSlot(), &records[0], nullptr);
  const int high = table.Occupy(6, &records[1], nullptr);
  const int vacated = table.Occupy(3, &records[2], nullptr);
  table.Vacate(3);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.HighWater(), 0);
  for (int handle : {low, high, vacated}) EXPECT_EQ(table.Find(handle), nullptr);
  for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(table.At(slot), nullptr) << slot;
  int32_t check = -1;
  const int again = table.Occupy(table.FindFreeSlot(), &records[3], &check);
  EXPECT_EQ(LibraryHandleSlot(again), 0);
  EXPECT_EQ(check, 0);
  EXPECT_EQ(table.Find(again), &records[3]);
}
