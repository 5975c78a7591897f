// The game folder of the world's tests: a fresh game state whose system
// database names the maps (type 0: file, music, sound, loop kind, panorama),
// with map and tileset files written by the fixture writers, and the texts
// the world's readers show, spelled here as the tests expect them.
#pragma once

#include "game/data/records/database.h"
#include "tests/support/game_files/map_file_writer.h"
#include "tests/support/game_files/tileset_writer.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <string>
#include <vector>

// "読み込みエラー"
inline const std::string kReadErrorCaptionText = "\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[";
// "マップファイル " ... " がありません"
inline std::string MapMissingText(const std::string& path) {
  return "\x83}\x83"
         "b\x83v\x83t\x83@\x83"
         "C\x83\x8B " +
         path + " \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
}
// "マップファイル名が設定されていないマップに移動しようとしました。"
inline const std::string kMapUnnamedText =
    "\x83}\x83"
    "b\x83v\x83t\x83@\x83"
    "C\x83\x8B\x96\xBC\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8"
    "\x82\xA2\x83}\x83"
    "b\x83v\x82\xC9\x88\xDA\x93\xAE\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
    "\x81"
    "B";
// "エラー：マップデータ " ... " が破損しているか、\r\nマップファイル形式ではありません。"
inline std::string MapDamagedText(const std::string& name) {
  return "\x83G\x83\x89\x81[\x81"
         "F\x83}\x83"
         "b\x83v\x83"
         "f\x81[\x83^ " +
         name +
         " \x82\xAA\x94j\x91\xB9\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x82\xA9\x81"
         "A\r\n\x83}\x83"
         "b\x83v\x83t\x83@\x83"
         "C\x83\x8B\x8C`\x8E\xAE\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
         "B";
}
// "マップ移動エラー"
inline const std::string kMapDamagedCaption =
    "\x83}\x83"
    "b\x83v\x88\xDA\x93\xAE\x83G\x83\x89\x81[";
// "タイルセットデータの読み込みに失敗しました", caption "ファイル読み込みエラー"
inline const std::string kTilesetFailedText =
    "\x83^\x83"
    "C\x83\x8B\x83Z\x83"
    "b\x83g\x83"
    "f\x81[\x83^\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8"
    "\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
inline const std::string kTilesetFailedCaption =
    "\x83t\x83@\x83"
    "C\x83\x8B\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x83G\x83\x89\x81[";
// "タイルセットのロードに失敗しました、ファイル破損の可能性があります"
inline const std::string kTilesetRecordText =
    "\x83^\x83"
    "C\x83\x8B\x83Z\x83"
    "b\x83g\x82\xCC\x83\x8D\x81[\x83h\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
    "\x81"
    "A\x83t\x83@\x83"
    "C\x83\x8B\x94j\x91\xB9\x82\xCC\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7";

// One row of system database type 0.
struct MapRow {
  std::string file;
  int32_t music = -2, sound = -2, loop = 0, panorama = -2;
};

class WorldFiles : public GameState {
protected:
  // Type 0 of the system database: content 0 the file name, 1-4 numbers.
  void SetMapRows(const std::vector<MapRow>& rows) {
    Database& db = *TheSystemDatabase;
    if (db.contents.empty()) db.contents.resize(1);
    DbTypeContents& maps = db.contents[0];
    maps.itemCodes = {2000, 1000, 1001, 1002, 1003};
    maps.rows.clear();
    for (const MapRow& row : rows) {
      DbDataRow data;
      data.texts = {row.file};
      data.numbers = {row.music, row.sound, row.loop, row.panorama};
      maps.rows.push_back(data);
    }
  }
  void PutMap(const std::string& name, const MapFileFixture& map, const DataFileKeys& keys = {}) {
    folder_.Write("Data/" + name, WriteMapFileFixture(map, keys));
  }
  void PutTilesets(const TilesetFileFixture& file, const DataFileKeys& keys = {}) {
    folder_.Write("Data/BasicData/TileSetData.dat", WriteTilesetFile(file, keys));
  }
  // The message boxes shown after the first `from`, as text | caption | buttons.
  std::vector<std::string> Boxes(size_t from = 0) const {
    std::vector<std::string> boxes;
    const auto shown = hooks_.MessageBoxes();
    for (size_t i = from; i < shown.size(); ++i) {
      boxes.push_back(shown[i].text + " | " + shown[i].caption + " | " + std::to_string(shown[i].type));
    }
    return boxes;
  }
};
