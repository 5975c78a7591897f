// The texts of the scenario scripts: the keywords the compiler knows, the
// words of their operands and the messages of the compiler and of the
// character references. Shift-JIS, as scripts are written and the game
// shows them.
#pragma once
// The byte strings sit beside the texts they spell, as laid out by hand.
// clang-format off

// Header keys of a script. The header ends at kScenarioConditionEnd, which
// in the body ends an if/else chain.
// "イベント名"
inline constexpr char kScenarioKeyEventName[] =
    "\x83"
    "C\x83x\x83\x93\x83g\x96\xBC";
// "出現名"
inline constexpr char kScenarioKeyAppearanceName[] = "\x8Fo\x8C\xBB\x96\xBC";
// "出現位置"
inline constexpr char kScenarioKeyPlace[] = "\x8Fo\x8C\xBB\x88\xCA\x92u";
// "条件終了"
inline constexpr char kScenarioConditionEnd[] = "\x8F\xF0\x8C\x8F\x8FI\x97\xB9";
// "期間"
inline constexpr char kScenarioKeyPeriod[] = "\x8A\xFA\x8A\xD4";
// "イベント"
inline constexpr char kScenarioKeyEvent[] =
    "\x83"
    "C\x83x\x83\x93\x83g";
// "発生回数"
inline constexpr char kScenarioKeyOwnCount[] = "\x94\xAD\x90\xB6\x89\xF1\x90\x94";
// "変数比較"
inline constexpr char kScenarioKeyVariable[] = "\x95\xCF\x90\x94\x94\xE4\x8Ar";

// The comparison words of the event key (field 3).
// "日以後"
inline constexpr char kScenarioDaysOnOrAfter[] = "\x93\xFA\x88\xC8\x8C\xE3";
// "日以前"
inline constexpr char kScenarioDaysOnOrBefore[] = "\x93\xFA\x88\xC8\x91O";
// "日後"
inline constexpr char kScenarioDaysAfter[] = "\x93\xFA\x8C\xE3";
// "回以上"
inline constexpr char kScenarioTimesAtLeast[] = "\x89\xF1\x88\xC8\x8F\xE3";
// "回"
inline constexpr char kScenarioTimes[] = "\x89\xF1";
// "回以下"
inline constexpr char kScenarioTimesAtMost[] = "\x89\xF1\x88\xC8\x89\xBA";

// The comparison words of variable conditions and branches.
// "以外"
inline constexpr char kScenarioCompareOther[] = "\x88\xC8\x8AO";
// "以上"
inline constexpr char kScenarioCompareAtLeast[] = "\x88\xC8\x8F\xE3";
// "以下"
inline constexpr char kScenarioCompareAtMost[] = "\x88\xC8\x89\xBA";
// "と同じ"
inline constexpr char kScenarioCompareSame[] = "\x82\xC6\x93\xAF\x82\xB6";

// Body keywords.
// "＠"
inline constexpr char kScenarioCommandSpeech[] = "\x81\x97";
// "選択肢初期化"
inline constexpr char kScenarioCommandChoiceReset[] = "\x91I\x91\xF0\x8E\x88\x8F\x89\x8A\xFA\x89\xBB";
// "選択肢追加"
inline constexpr char kScenarioCommandChoiceAdd[] = "\x91I\x91\xF0\x8E\x88\x92\xC7\x89\xC1";
// "選択肢実行"
inline constexpr char kScenarioCommandChoiceShow[] = "\x91I\x91\xF0\x8E\x88\x8E\xC0\x8Ds";
// "条件分岐"
inline constexpr char kScenarioCommandIf[] = "\x8F\xF0\x8C\x8F\x95\xAA\x8A\xF2";
// "条件以外"
inline constexpr char kScenarioCommandElse[] = "\x8F\xF0\x8C\x8F\x88\xC8\x8AO";
// "ラベル"
inline constexpr char kScenarioCommandLabel[] = "\x83\x89\x83x\x83\x8B";
// "ジャンプ"
inline constexpr char kScenarioCommandJump[] = "\x83W\x83\x83\x83\x93\x83v";

// Operand words of the body: lock modes of a choice, joins of branch
// conditions, the one expression word with a code of its own.
// "ロック"
inline constexpr char kScenarioLock[] =
    "\x83\x8D\x83"
    "b\x83N";
// "ロック解除"
inline constexpr char kScenarioUnlock[] =
    "\x83\x8D\x83"
    "b\x83N\x89\xF0\x8F\x9C";
// "かつ"
inline constexpr char kScenarioJoinAnd[] = "\x82\xA9\x82\xC2";
// "または"
inline constexpr char kScenarioJoinOr[] = "\x82\xDC\x82\xBD\x82\xCD";
// "あきれ"
inline constexpr char kScenarioExpressionAmazed[] = "\x82\xA0\x82\xAB\x82\xEA";

// The compiler's banners.
// "エラー：以下の公式シナリオファイルが存在しません"
inline constexpr char kScenarioMissingScript[] =
    "\x83G\x83\x89\x81[\x81"
    "F\x88\xC8\x89\xBA\x82\xCC\x8C\xF6\x8E\xAE\x83V\x83i\x83\x8A\x83I\x83t\x83@\x83"
    "C\x83\x8B\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1";
// "以下の条件文は存在しません"
inline constexpr char kScenarioUnknownHeaderKey[] =
    "\x88\xC8\x89\xBA\x82\xCC\x8F\xF0\x8C\x8F\x95\xB6\x82\xCD\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1";
// "【エラー】変数比較の2つめの値は$から始まるパラメータのみです"
inline constexpr char kScenarioVariableNeedsReference[] =
    "\x81y\x83G\x83\x89\x81[\x81z\x95\xCF\x90\x94\x94\xE4\x8Ar\x82\xCC"
    "2\x82\xC2\x82\xDF\x82\xCC\x92l\x82\xCD$\x82\xA9\x82\xE7\x8En\x82\xDC\x82\xE9\x83p\x83\x89\x83\x81\x81[\x83^"
    "\x82\xCC\x82\xDD\x82\xC5\x82\xB7";
// "ファイル %s [%d行目]"
inline constexpr char kScenarioFileLine[] =
    "\x83t\x83@\x83"
    "C\x83\x8B %s [%d\x8Ds\x96\xDA]";
// "指定された顔グラフィックが存在しません。"
inline constexpr char kScenarioMissingFace[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x8A\xE7\x83O\x83\x89\x83t\x83"
    "B\x83"
    "b\x83N\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81"
    "B";
// "キャラ追加が正常に行われているかどうか、指定が間違ってないかご確認下さい"
inline constexpr char kScenarioCheckCharacters[] =
    "\x83L\x83\x83\x83\x89\x92\xC7\x89\xC1\x82\xAA\x90\xB3\x8F\xED\x82\xC9\x8Ds\x82\xED\x82\xEA\x82\xC4\x82\xA2\x82\xE9"
    "\x82\xA9\x82\xC7\x82\xA4\x82\xA9\x81"
    "A\x8Ew\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xC8\x82\xA2\x82\xA9\x82\xB2\x8Am\x94"
    "F\x89\xBA\x82\xB3\x82\xA2";

// Character references "${name:stat}": their banners, the place of an error
// and the six stats in the order of their contents.
// "格納先が不明です"
inline constexpr char kScenarioUnknownTarget[] = "\x8Ai\x94[\x90\xE6\x82\xAA\x95s\x96\xBE\x82\xC5\x82\xB7";
// "以下のキャラが見つかりません"
inline constexpr char kScenarioCharacterNotFound[] =
    "\x88\xC8\x89\xBA\x82\xCC\x83L\x83\x83\x83\x89\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "対象となるパラメータが見つかりませんでした。"
inline constexpr char kScenarioStatNotFound[] =
    "\x91\xCE\x8F\xDB\x82\xC6\x82\xC8\x82\xE9\x83p\x83\x89\x83\x81\x81[\x83^"
    "\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B";
// "ファイル「%s」  イベントコマンド %d個目"
inline constexpr char kScenarioErrorPlace[] =
    "\x83t\x83@\x83"
    "C\x83\x8B\x81u%s\x81v  \x83"
    "C\x83x\x83\x93\x83g\x83R\x83}\x83\x93\x83h %d\x8C\xC2\x96\xDA";
// "筋力"
inline constexpr char kScenarioStatStrength[] = "\x8B\xD8\x97\xCD";
// "敏捷"
inline constexpr char kScenarioStatAgility[] = "\x95q\x8F\xB7";
// "生命"
inline constexpr char kScenarioStatVitality[] = "\x90\xB6\x96\xBD";
// "知力"
inline constexpr char kScenarioStatIntellect[] = "\x92m\x97\xCD";
// "意志"
inline constexpr char kScenarioStatWill[] = "\x88\xD3\x8Eu";
// "魅力"
inline constexpr char kScenarioStatCharm[] = "\x96\xA3\x97\xCD";

// Keywords in ASCII: the expression mark in half width, the lock mode of
// the game's own menus, the line that closes an event embedded in a
// dungeon file.
inline constexpr char kScenarioExpressionMark[] = "@";
inline constexpr char kScenarioWill[] = "WILL";
inline constexpr char kScenarioEmbeddedEnd[] = "EVENTSTART";
