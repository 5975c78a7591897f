#include "tests/support/game_files/deep_folder.h"

std::string DeepJapaneseFolder(size_t bytes) {
  // 表示 (0x95 0x5C), ソフト (0x83 0x5C), 保存 and ゲーム: each component
  // about 60 bytes, well under any disk's limit on one name.
  static const char* const kNames[] = {"表示用のゲームフォルダ", "ソフト置き場のダウンロード",
                                       "保存したゲーム一覧の表示", "日本語の名前のついたフォルダ"};
  std::string folder;
  for (int n = 0; folder.size() < bytes; ++n) {
    if (!folder.empty()) folder += '/';
    folder += kNames[n % 4] + std::to_string(n);
  }
  return folder;
}
