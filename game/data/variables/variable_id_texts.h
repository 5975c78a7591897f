// The texts of the variable-ID descriptions (Shift-JIS): "Desc" the long
// form, "Short" the short one.
#pragma once
// The byte strings sit beside the texts they spell, as laid out by hand.
// clang-format off

// " ＝ "
inline constexpr char kDescribedAs[] = " \x81\x81 ";
// "※指定不能・範囲ではありません"
inline constexpr char kDescNotInRange[] =
    "\x81\xA6\x8Ew\x92\xE8\x95s\x94\\\x81"
    "E\x94\xCD\x88\xCD\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "通常の整数値 %s"
inline constexpr char kDescPlainFormat[] = "\x92\xCA\x8F\xED\x82\xCC\x90\xAE\x90\x94\x92l %s";
// "（変数からの読込なし）"
inline constexpr char kDescNoVariableRead[] =
    "\x81i\x95\xCF\x90\x94\x82\xA9\x82\xE7\x82\xCC\x93\xC7\x8D\x9E\x82\xC8\x82\xB5\x81j";
// "（-999999～999999）"
inline constexpr char kDescNumberKind[] = "\x81i-999999\x81`999999\x81j";
// "（文字列）"
inline constexpr char kDescTextKind[] = "\x81i\x95\xB6\x8E\x9A\x97\xF1\x81j";
// "このEvのｾﾙﾌ変数%dの値"
inline constexpr char kDescThisEventSelfFormat[] =
    "\x82\xB1\x82\xCC"
    "Ev\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d\x82\xCC\x92l";
// "Ev%2dのｾﾙﾌ変数%dの値"
inline constexpr char kDescEventSelfFormat[] = "Ev%2d\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d\x82\xCC\x92l";
// "このコモンEvのｾﾙﾌ変数%d %s"
inline constexpr char kDescThisCommonSelfFormat[] =
    "\x82\xB1\x82\xCC\x83R\x83\x82\x83\x93"
    "Ev\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d %s";
// "コモンEv%dｾﾙﾌ変数%d %s"
inline constexpr char kDescCommonSelfFormat[] =
    "\x83R\x83\x82\x83\x93"
    "Ev%d\xBE\xD9\xCC\x95\xCF\x90\x94%d %s";
// "【通常変数】%2d：[%s]"
inline constexpr char kDescNumericFormat[] =
    "\x81y\x92\xCA\x8F\xED\x95\xCF\x90\x94\x81z%2d\x81"
    "F[%s]";
// "【予備変数%d】%2d：[%s]"
inline constexpr char kDescSpareFormat[] =
    "\x81y\x97\\\x94\xF5\x95\xCF\x90\x94%d\x81z%2d\x81"
    "F[%s]";
// "【文字列変数】%2d：[%s]:"
inline constexpr char kDescStringFormat[] =
    "\x81y\x95\xB6\x8E\x9A\x97\xF1\x95\xCF\x90\x94\x81z%2d\x81"
    "F[%s]:";
// "【乱数】0 ～ %d "
inline constexpr char kDescRandomFormat[] = "\x81y\x97\x90\x90\x94\x81z0 \x81` %d ";
// "【システム変数】%2d:[%s] の値"
inline constexpr char kDescSystemFormat[] =
    "\x81y\x83V\x83X\x83"
    "e\x83\x80\x95\xCF\x90\x94\x81z%2d:[%s] \x82\xCC\x92l";
// "イベント%dの%s座標%s"
inline constexpr char kDescEventCoordFormat[] =
    "\x83"
    "C\x83x\x83\x93\x83g%d\x82\xCC%s\x8D\xC0\x95W%s";
// "イベント%dの高さ"
inline constexpr char kDescEventHeightFormat[] =
    "\x83"
    "C\x83x\x83\x93\x83g%d\x82\xCC\x8D\x82\x82\xB3";
// "主人公の%s座標%s"
inline constexpr char kDescHeroCoordFormat[] = "\x8E\xE5\x90l\x8C\xF6\x82\xCC%s\x8D\xC0\x95W%s";
// "主人公の高さ"
inline constexpr char kDescHeroHeight[] = "\x8E\xE5\x90l\x8C\xF6\x82\xCC\x8D\x82\x82\xB3";
// "このｷｬﾗの%s座標%s"
inline constexpr char kDescThisCharCoordFormat[] = "\x82\xB1\x82\xCC\xB7\xAC\xD7\x82\xCC%s\x8D\xC0\x95W%s";
// "このｷｬﾗの高さ"
inline constexpr char kDescThisCharHeight[] = "\x82\xB1\x82\xCC\xB7\xAC\xD7\x82\xCC\x8D\x82\x82\xB3";
// "(ﾏｯﾌﾟ座標　1マスを+1にカウント)"
inline constexpr char kDescMapCoordSuffix[] =
    "(\xCF\xAF\xCC\xDF\x8D\xC0\x95W\x81@1\x83}\x83X\x82\xF0+1\x82\xC9\x83J\x83"
    "E\x83\x93\x83g)";
// "(精密座標　1マスを+2にカウント)"
inline constexpr char kDescPreciseCoordSuffix[] =
    "(\x90\xB8\x96\xA7\x8D\xC0\x95W\x81@1\x83}\x83X\x82\xF0+2\x82\xC9\x83J\x83"
    "E\x83\x93\x83g)";
// "【ｼｽﾃﾑ文字列】%2d：[%s]:"
inline constexpr char kDescSystemStringFormat[] =
    "\x81y\xBC\xBD\xC3\xD1\x95\xB6\x8E\x9A\x97\xF1\x81z%2d\x81"
    "F[%s]:";
// "【ﾕｰｻﾞDB】タイプ%d:%s データ%d:%s 内容%d:%s の値"
inline constexpr char kDescUserDbFormat[] =
    "\x81y\xD5\xB0\xBB\xDE"
    "DB\x81z\x83^\x83"
    "C\x83v%d:%s \x83"
    "f\x81[\x83^%d:%s \x93\xE0\x97"
    "e%d:%s \x82\xCC\x92l";
// "【可変DB】タイプ%d:%s データ%d:%s 内容%d:%s の値"
inline constexpr char kDescVariableDbFormat[] =
    "\x81y\x89\xC2\x95\xCF"
    "DB\x81z\x83^\x83"
    "C\x83v%d:%s \x83"
    "f\x81[\x83^%d:%s \x93\xE0\x97"
    "e%d:%s \x82\xCC\x92l";
// "【ｼｽﾃﾑDB】タイプ%d:%s データ%d:%s 内容%d:%s の値"
inline constexpr char kDescSystemDbFormat[] =
    "\x81y\xBC\xBD\xC3\xD1"
    "DB\x81z\x83^\x83"
    "C\x83v%d:%s \x83"
    "f\x81[\x83^%d:%s \x93\xE0\x97"
    "e%d:%s \x82\xCC\x92l";
// "%s(変数)"
inline constexpr char kDescNumberCellFormat[] = "%s(\x95\xCF\x90\x94)";
// "%s(文字)"
inline constexpr char kDescTextCellFormat[] = "%s(\x95\xB6\x8E\x9A)";
// "[%d]★エラー！整数変数ではありません！！"
inline constexpr char kShortNotNumberFormat[] =
    "[%d]\x81\x9A\x83G\x83\x89\x81["
    "\x81I\x90\xAE\x90\x94\x95\xCF\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I\x81I";
// "[%d]★エラー！文字変数ではありません！！"
inline constexpr char kShortNotTextFormat[] =
    "[%d]\x81\x9A\x83G\x83\x89\x81["
    "\x81I\x95\xB6\x8E\x9A\x95\xCF\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I\x81I";
// "このEvのｾﾙﾌ変数%d"
inline constexpr char kShortThisEventSelfFormat[] =
    "\x82\xB1\x82\xCC"
    "Ev\x82\xCC\xBE\xD9\xCC\x95\xCF\x90\x94%d";
// "Ev%dのｾﾙﾌ%d"
inline constexpr char kShortEventSelfFormat[] = "Ev%d\x82\xCC\xBE\xD9\xCC%d";
// "このｺﾓﾝEvｾﾙﾌ%d"
inline constexpr char kShortThisCommonSelfFormat[] =
    "\x82\xB1\x82\xCC\xBA\xD3\xDD"
    "Ev\xBE\xD9\xCC%d";
// "ｺﾓﾝEv%dｾﾙﾌ%d"
inline constexpr char kShortCommonSelfFormat[] =
    "\xBA\xD3\xDD"
    "Ev%d\xBE\xD9\xCC%d";
// "乱数[0～%d] "
inline constexpr char kShortRandomFormat[] = "\x97\x90\x90\x94[0\x81`%d] ";
// "Ev%dの%s座標%s"
inline constexpr char kShortEventCoordFormat[] = "Ev%d\x82\xCC%s\x8D\xC0\x95W%s";
// "Ev%dの高さ（ピクセル）"
inline constexpr char kShortEventHeightFormat[] = "Ev%d\x82\xCC\x8D\x82\x82\xB3\x81i\x83s\x83N\x83Z\x83\x8B\x81j";
// "主人公の高さ(ピクセル)"
inline constexpr char kShortHeroHeight[] = "\x8E\xE5\x90l\x8C\xF6\x82\xCC\x8D\x82\x82\xB3(\x83s\x83N\x83Z\x83\x8B)";
// "このEvの%s座標%s"
inline constexpr char kShortThisEventCoordFormat[] =
    "\x82\xB1\x82\xCC"
    "Ev\x82\xCC%s\x8D\xC0\x95W%s";
// "このEvの高さ（ピクセル）"
inline constexpr char kShortThisEventHeight[] =
    "\x82\xB1\x82\xCC"
    "Ev\x82\xCC\x8D\x82\x82\xB3\x81i\x83s\x83N\x83Z\x83\x8B\x81j";
// "(ﾏｯﾌﾟ)"
inline constexpr char kShortMapCoord[] = "(\xCF\xAF\xCC\xDF)";
// "(精密)"
inline constexpr char kShortPreciseCoord[] = "(\x90\xB8\x96\xA7)";
// "ﾕｰｻﾞDB(%d,%d,%d)[%s %s ]"
inline constexpr char kShortUserDbFormat[] =
    "\xD5\xB0\xBB\xDE"
    "DB(%d,%d,%d)[%s %s ]";
// "可変DB(%d,%d,%d)[%s %s ]"
inline constexpr char kShortVariableDbFormat[] =
    "\x89\xC2\x95\xCF"
    "DB(%d,%d,%d)[%s %s ]";
// "ｼｽﾃﾑDB(%d,%d,%d)[%s %s ]"
inline constexpr char kShortSystemDbFormat[] =
    "\xBC\xBD\xC3\xD1"
    "DB(%d,%d,%d)[%s %s ]";
