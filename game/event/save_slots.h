// The save slots: one saved copy of the game state per slot number, grown on
// demand, and a backup of the live game taken before every load. Made fresh
// at every start of the game. No slot is written or read yet.
#pragma once

struct SaveSlotManager {};
