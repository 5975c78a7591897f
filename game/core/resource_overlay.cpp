/*
 * Draws lists of loaded resources from the live picture, image, sound and graphic objects, which
 * it only reads. Two Column objects place the text: each keeps its own y and moves down a line per
 * text, so the order of the Line calls is the order on the screen. The picture numbers are placed
 * by index instead.
 */
#include "game/core/resource_overlay.h"

#include "game/core/draw_links.h"
#include "game/data/records/database.h"
#include "game/data/records/game_text.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/data_objects.h"
#include "game/display/display_objects.h"
#include "game/display/picture_list.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// "[デバッグデータ]　　[ピクチャ %d(画像数%d)] / [音声数 %d]"
constexpr char kCountsFormat[] =
    "[\x83"
    "f\x83o\x83"
    "b\x83O\x83"
    "f\x81[\x83^]\x81@\x81@[\x83s\x83N\x83`\x83\x83 %d(\x89\xE6\x91\x9C\x90\x94%d)] / "
    "[\x89\xB9\x90\xBA\x90\x94 %d]";
// "[読込ピクチャ]"
constexpr char kPicturesHeading[] = "[\x93\xC7\x8D\x9E\x83s\x83N\x83`\x83\x83]";
// "[読込サウンド]"
constexpr char kSoundsHeading[] =
    "[\x93\xC7\x8D\x9E\x83T\x83"
    "E\x83\x93\x83h]";
// "[読込スプライト]"
constexpr char kGraphicsHeading[] =
    "[\x93\xC7\x8D\x9E\x83X\x83v\x83\x89\x83"
    "C\x83g]";
constexpr char kPictureNumberFormat[] = "%d,";

constexpr int kFontSize = 3;
constexpr int kLineHeight = 16;
constexpr int kGraphicsX = 320;
constexpr int kNumbersTop = 240, kNumberSpacing = 80;
// Eight numbers 80 pixels apart fill the 640-pixel screen's width.
constexpr int kNumbersPerLine = 8;

struct Colour {
  int red, green, blue;
};
constexpr Colour kWhite{255, 255, 255}, kPicturesHeadingColour{255, 120, 120};

// Texts one under the other, a line each, from a starting point.
class Column {
public:
  Column(int x, int y) : x_(x), y_(y) {}
  // Draws at the current y, then moves down, so an empty text still takes up a line.
  void Line(const std::string& text, Colour colour = kWhite) {
    DrawGameText(x_, y_, text.c_str(), colour.red, colour.green, colour.blue);
    y_ += kLineHeight;
  }

private:
  int x_, y_;
};

// The graphic cache's file names in the order they were loaded (by slot).
std::vector<std::string> GraphicNames(const GraphicCache& cache) {
  // The cache is keyed by name, so the pairs are turned round: sorting compares the slot first,
  // and the name only between equal slots.
  std::vector<std::pair<int32_t, std::string>> bySlot;
  for (const auto& [name, slot] : cache.slots) bySlot.emplace_back(slot, name);
  std::sort(bySlot.begin(), bySlot.end());
  std::vector<std::string> names;
  // bySlot is a local copy, so moving its names out leaves the cache untouched.
  for (auto& [slot, name] : bySlot) names.push_back(std::move(name));
  return names;
}

}  // namespace

void DrawResourceOverlay() {
  const std::vector<Picture>& pictures = ThePictureList->pictures;
  const std::vector<PictureImageEntry>& images = ThePictureImageCache->entries;
  const SoundManager& sounds = *TheSoundManager;
  // Set before the first text, as every text below is drawn in the default font.
  ChangeGameFontSize(kFontSize);

  Column left(0, 0);
  // The arguments follow the order of the format: pictures shown, images loaded, sounds cached.
  left.Line(FormatGameText(kCountsFormat, static_cast<int>(pictures.size()), static_cast<int>(images.size()),
                           CountLoadedSounds(sounds, *TheSystemDatabase)));
  left.Line(kPicturesHeading, kPicturesHeadingColour);
  for (const PictureImageEntry& image : images) left.Line(image.fileName);
  left.Line(kSoundsHeading);
  for (const std::string& name : LoadedSoundNames(sounds, *TheSystemDatabase)) left.Line(name);

  // Starts one line down, at y 16, because the counts line at y 0 begins at the left and may run
  // across.
  Column right(kGraphicsX, kLineHeight);
  right.Line(kGraphicsHeading);
  for (const std::string& name : GraphicNames(*TheGraphicCache)) right.Line(name);

  for (size_t i = 0; i < pictures.size(); ++i) {
    const int column = static_cast<int>(i % kNumbersPerLine), line = static_cast<int>(i / kNumbersPerLine);
    DrawGameText(column * kNumberSpacing, kNumbersTop + line * kLineHeight,
                 FormatGameText(kPictureNumberFormat, pictures[i].number).c_str(), kWhite.red, kWhite.green,
                 kWhite.blue);
  }
}
