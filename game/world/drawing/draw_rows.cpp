/*
 * Sorts the scene's characters into buckets by ground row and then walks those buckets to decide
 * what is drawn next. BuildDrawRows must run first: it clears the lists, sets the row count and
 * cursors and stores codes that are indexes into the sprite vectors, so those vectors must keep
 * their order until the walk ends. NextDrawItem then advances the shared cursors in DrawRowLists
 * by one item a call, level after level, until it returns kEnd. On the characters' level it also
 * slips in tile rows, timed by RowPhaseOf.
 */
#include "game/world/drawing/draw_rows.h"

#include "game/data/state/game_values.h"
#include "game/world/characters/character.h"
#include "game/world/characters/character_tick.h"
#include "game/world/map_state.h"
#include "game/world/world_arithmetic.h"

#include <algorithm>

namespace {

constexpr int kBelow = 0, kLevel = 1, kOnTop = 2;
constexpr int64_t kMaxFollowers = 9;  // codes -11 to -19

int32_t RowsPerTile() { return std::max(ChipSize / 8, 1); }

// The last bucket row the walk reaches; buckets past it are never read,
// so none is kept.
int32_t LastWalkedRow(int32_t rowCount) { return std::min(rowCount, 44 * ChipSize / 16); }

class Bucketer {
public:
  Bucketer(DrawRowLists& lists, int32_t rowCount) : lists_(lists), rowCount_(rowCount) {}
  // The character's ground row: its ground point on screen in 8-pixel rows,
  // taken modulo the row count with the sign of the ground row (0 at least
  // for the hero and followers).
  int64_t RowOf(const Character& character, bool atLeastZero) const {
    // Division and remainder both truncate toward zero: a value of -7 gives row 0 and -8 gives row
    // -1. With 34 rows, row 36 comes back as 2, while -3 stays -3 and is later dropped.
    int64_t g = GetGroundScreenY(character, true) / 8;
    if (atLeastZero) g = std::max<int64_t>(g, 0);
    return g % rowCount_;
  }
  void Append(int level, int64_t row, int32_t code) {
    // Shifted by one so that row -1, just above the screen, has bucket 0. A row outside the kept
    // buckets is dropped here, which also bounds the hero, who gets no reach test.
    const int64_t bucket = row + 1;
    auto& buckets = lists_.buckets[static_cast<size_t>(level)];
    if (bucket >= 0 && bucket < static_cast<int64_t>(buckets.size()))
      buckets[static_cast<size_t>(bucket)].push_back(code);
  }

private:
  DrawRowLists& lists_;
  int64_t rowCount_;
};

// How far below the screen a character of the cell height may stand and
// still be drawn, in 8-pixel rows.
int64_t ReachOf(const Character& character) {
  // With 16-pixel chips a cell 64 high reaches (4 + 17) * 2 = row 42, so a tall sprite is kept
  // while its feet are well below the screen.
  return (int64_t{character.spriteCellHeight} / ChipSize + 17) * RowsPerTile();
}

}  // namespace

void BuildDrawRows(SceneMapPart& part, const MapState& map) {
  DrawRowLists& lists = part.rowLists;
  const int32_t k = RowsPerTile();
  const int32_t height = GetMapHeight(map);
  lists.row = lists.bucket = lists.level = 0;
  // A map 15 tiles high gets two tiles' worth of extra rows: at k = 2 that is 34 rows rather than
  // 30.
  lists.rowCount = HoldInt32(int64_t{height} * k + (height == 15 ? 2 * k : 0));
  const size_t kept = static_cast<size_t>(std::max(LastWalkedRow(lists.rowCount), 0)) + 1;
  for (auto& buckets : lists.buckets) {
    buckets.resize(kept);
    for (auto& bucket : buckets) bucket.clear();
  }
  // Leaves before RowOf could take a remainder by zero. The buckets are already empty, so the walk
  // simply runs to kEnd.
  if (lists.rowCount < 1) return;
  Bucketer bucketer(lists, lists.rowCount);

  const auto& events = part.eventSprites;
  for (size_t i = 0; i < events.size(); ++i) {
    const Character* event = events[i].character;
    if (event == nullptr || !event->passThrough || event->drawnOnTop) continue;
    const int64_t s = bucketer.RowOf(*event, false);
    if (s >= -1 && s <= 17 * k) bucketer.Append(kBelow, s, static_cast<int32_t>(i));
  }
  // The order of appending is the drawing order within a bucket: events first, then the hero, then
  // the followers, so later ones cover earlier ones on the same row.
  for (size_t i = 0; i < events.size(); ++i) {
    const Character* event = events[i].character;
    if (event == nullptr || event->passThrough || event->drawnOnTop) continue;
    const int64_t s = bucketer.RowOf(*event, false);
    if (s >= -1 && s <= ReachOf(*event)) bucketer.Append(kLevel, s, static_cast<int32_t>(i));
  }
  if (part.heroSprite.character != nullptr) {
    bucketer.Append(kLevel, bucketer.RowOf(*part.heroSprite.character, true), kHeroCode);
  }
  const int64_t followers = std::min<int64_t>(static_cast<int64_t>(part.followerSprites.size()), kMaxFollowers);
  for (int64_t n = 0; n < followers; ++n) {
    const Character* follower = part.followerSprites[static_cast<size_t>(n)].character;
    if (follower == nullptr) continue;
    const int64_t s = bucketer.RowOf(*follower, true);
    if (s <= ReachOf(*follower)) bucketer.Append(kLevel, s, HoldInt32(kFollowerCode - n));
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const Character* event = events[i].character;
    if (event == nullptr || !event->drawnOnTop) continue;
    const int64_t s = bucketer.RowOf(*event, false);
    if (s >= -1 && s <= ReachOf(*event)) bucketer.Append(kOnTop, s, static_cast<int32_t>(i));
  }
}

// In each branch scrollY + offset is a multiple of the chip size, so the division in NextDrawItem
// is exact for negative scrolls too. With chip 16, scroll 20 gives offset 12 (sum 32) and scroll
// -20 gives offset 4 (sum -16).
DrawRowPhase RowPhaseOf(int32_t scrollY, int32_t chip) {
  const bool large = chip == 32;
  if (scrollY >= 0) {
    const int32_t v = scrollY % chip;
    if (v == 0) return large ? DrawRowPhase{chip, 2} : DrawRowPhase{0, 0};
    if (v <= chip / 2) return {chip - v, 1};
    if (large && v > 24) return {2 * chip - v, 2};
    return {chip - v, 0};
  }
  const int32_t v = static_cast<int32_t>(-int64_t{scrollY} % chip);
  if (v >= chip / 2) return {v, 1};
  if (!large) return {v, 0};
  return {v + chip, v < 8 ? 2 : 3};
}

DrawItem NextDrawItem(DrawRowLists& lists, int32_t scrollY) {
  const int32_t chip = ChipSize, k = RowsPerTile();
  const int32_t lastRow = LastWalkedRow(lists.rowCount), lastTileRow = std::min(lists.rowCount, 34 * chip / 16);
  const DrawRowPhase phase = RowPhaseOf(scrollY, chip);
  for (;;) {
    // At the end of the last level nothing is changed, so further calls keep returning kEnd.
    if (lists.row > lastRow) {
      if (lists.level >= kOnTop) return {DrawItemKind::kEnd, 0};
      ++lists.level;
      lists.row = lists.bucket = 0;
    }
    const auto& buckets = lists.buckets[static_cast<size_t>(lists.level)];
    if (static_cast<size_t>(lists.row) < buckets.size()) {
      const auto& bucket = buckets[static_cast<size_t>(lists.row)];
      if (static_cast<size_t>(lists.bucket) < bucket.size()) {
        const int32_t code = bucket[static_cast<size_t>(lists.bucket++)];
        if (code >= 0) return {DrawItemKind::kEvent, code};
        if (code == kHeroCode) return {DrawItemKind::kHero, 0};
        return {DrawItemKind::kFollower, kFollowerCode - code};
      }
    }
    // The cursor moves on before a tile row is returned, so the next call resumes with the bucket
    // of the new row and the same tile row is not handed out twice.
    ++lists.row;
    lists.bucket = 0;
    if (lists.row > lastTileRow) continue;
    if (lists.level == kLevel && lists.row % k == phase.rowPhase) {
      // With chip 16 and scroll 0, cursor row 4 gives map row 4 / 2 + 0 - 2 = 0, handed out after
      // buckets 0 to 3.
      const int64_t mapRow = lists.row / k + (int64_t{scrollY} + phase.offset) / chip - 2;
      return {DrawItemKind::kTileRow, HoldInt32(mapRow)};
    }
  }
}
