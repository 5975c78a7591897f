// The texts of the scenario start conditions and the scenario runtime.
// Shift-JIS, as the game shows them.
#pragma once
// The byte strings sit beside the texts they spell, as laid out by hand.
// clang-format off

// A period condition with a comparison other than -1, 0 and 1 (line 2: the
// event's file name).
// "起動条件：期間の比較が不明確です"
inline constexpr char kScenarioUnclearPeriod[] =
    "\x8BN\x93\xAE\x8F\xF0\x8C\x8F\x81"
    "F\x8A\xFA\x8A\xD4\x82\xCC\x94\xE4\x8Ar\x82\xAA\x95s\x96\xBE\x8Am\x82\xC5"
    "\x82\xB7";
// A free event's place is no known place (lines 2 and 3: the place and the
// appearance name).
// "以下の自由行動イベントの箇所が存在しません。"
inline constexpr char kScenarioNoSuchPlace[] =
    "\x88\xC8\x89\xBA\x82\xCC\x8E\xA9\x97R\x8Ds\x93\xAE\x83"
    "C\x83x\x83\x93\x83g\x82\xCC\x89\xD3\x8F\x8A\x82\xAA"
    "\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// A command row without an opcode (line 2: the event's file name).
// "コードリストがありません"
inline constexpr char kScenarioNoCodeList[] =
    "\x83R\x81[\x83h\x83\x8A\x83X\x83g\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// A branch asks which of two texts is greater (line 2: the place in the
// script).
// "条件分岐：文字列の大小比較をしようとしました"
inline constexpr char kScenarioTextOrdering[] =
    "\x8F\xF0\x8C\x8F\x95\xAA\x8A\xF2\x81"
    "F\x95\xB6\x8E\x9A\x97\xF1\x82\xCC\x91\xE5\x8F\xAC\x94\xE4\x8Ar\x82\xF0"
    "\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// Line 1 of a script's call of a missing common event, in test play only
// (line 2: "存在しないコモンEv%dを呼び出そうとしました").
// "【ヌバスクリプト　テストプレイ専用エラー】"
inline constexpr char kScenarioTestPlayError[] =
    "\x81y\x83k\x83o\x83X\x83N\x83\x8A\x83v\x83g\x81@\x83"
    "e\x83X\x83g\x83v\x83\x8C\x83"
    "C\x90\xEA\x97p\x83G"
    "\x83\x89\x81[\x81z";
