// Descriptions of variable IDs in both forms over databases read from their
// files: every range of the ID space, both kinds, the clamp; the number text.
#include "game/data/variables/variable_id_description.h"
#include "game/data/files/database_file.h"
#include "game/data/records/db_reference_codes.h"
#include "game/data/utilities/game_utilities.h"
#include "platform/sjis.h"
#include "tests/support/game_files/database_writer.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/game_state/game_state_fixture.h"

#include <climits>

namespace {

class VariableIdTexts : public GameState {
protected:
  // The system database names the variables: type 14 the numeric
  // variables, 15 and 23 two spare groups, 4 the string variables, 5 the
  // system strings, 6 the system variables. The user database's type 0 has
  // a number and a text content; the variable and system databases' types
  // are the writer's generated ones.
  void SetUp() override {
    GameState::SetUp();
    DbFixture system;
    for (int type = 0; type < 24; ++type) system.types.push_back(MakeDbFixtureType(type, 1, 1, 2));
    const auto name = [&](int type, std::vector<std::string> names) {
      for (std::string& n : names) n = Utf8ToSjis(n);
      system.types[static_cast<size_t>(type)].dataNames = names;
    };
    name(14, {"所持金", "HP"});
    name(15, {"a", "b"});
    name(23, {"z0", "z1"});
    name(4, {"名前", "職業"});
    name(5, {"ｼｽ文字0", "ｼｽ文字1"});
    name(6, {"乱数種", "歩数"});
    PutDatabaseFiles(folder_, kSystemDatabaseName, system);

    DbFixture user;
    DbFixtureType weapons = MakeDbFixtureType(0, 1, 1, 2);
    weapons.name = Utf8ToSjis("武器");
    weapons.contentNames = {Utf8ToSjis("攻撃力"), Utf8ToSjis("説明")};
    weapons.dataNames = {Utf8ToSjis("剣"), Utf8ToSjis("槍")};
    user.types = {weapons};
    PutDatabaseFiles(folder_, kUserDatabaseName, user);

    DbFixture variable;
    variable.types = {MakeDbFixtureType(0, 1, 1, 1), MakeDbFixtureType(1, 0, 1, 1)};
    PutDatabaseFiles(folder_, kVariableDatabaseName, variable);

    ASSERT_TRUE(LoadDatabase(system_, kSystemDatabaseName));
    ASSERT_TRUE(LoadDatabase(user_, kUserDatabaseName));
    ASSERT_TRUE(LoadDatabase(variable_, kVariableDatabaseName));
  }

  std::string Long(int32_t value, bool plain = false) const {
    return DescribeVariableId(value, user_, system_, variable_, plain);
  }
  std::string Short(int32_t value, int32_t kind, bool skipDatabases = false) const {
    return DescribeVariableIdShort(value, user_, system_, variable_, kind, skipDatabases);
  }

  Database user_, system_, variable_;
};

// The expected texts are written in UTF-8 and compared as Shift-JIS.
struct LongCase {
  int32_t value;
  bool plain;
  const char* text;
};

constexpr const char kNone[] = "※指定不能・範囲ではありません";

}  // namespace

TEST_F(VariableIdTexts, TheLongFormNamesEveryRange) {
  const std::string none = kNone;
  const LongCase cases[] = {
      {5, false, "5 ＝ 通常の整数値 （-999999～999999）"},
      {-12, false, "-12 ＝ 通常の整数値 （-999999～999999）"},
      {999999, false, "999999 ＝ 通常の整数値 （-999999～999999）"},
      {5, true, "5 ＝ 通常の整数値 （変数からの読込なし）"},
      {2000001, true, "2000001 ＝ 通常の整数値 （変数からの読込なし）"},
      // Self variables of a map event (event x 10 + slot), of this event.
      {1000123, false, "1000123 ＝ Ev12のｾﾙﾌ変数3の値"},
      {1000053, false, "1000053 ＝ Ev 5のｾﾙﾌ変数3の値"},
      {1100007, false, "1100007 ＝ このEvのｾﾙﾌ変数7の値"},
      {1499999, false, "1499999 ＝ Ev49999のｾﾙﾌ変数9の値"},
      {1500000, false, "1500000 ＝ ※指定不能・範囲ではありません"},
      // Common self variables: 5-9 are texts.
      {1600004, false, "1600004 ＝ このコモンEvのｾﾙﾌ変数4 （-999999～999999）"},
      {1600005, false, "1600005 ＝ このコモンEvのｾﾙﾌ変数5 （文字列）"},
      {1600010, false, "1600010 ＝ このコモンEvのｾﾙﾌ変数10 （-999999～999999）"},
      {15001209, false, "15001209 ＝ コモンEv12ｾﾙﾌ変数9 （文字列）"},
      {15999999, false, "15999999 ＝ コモンEv9999ｾﾙﾌ変数99 （-999999～999999）"},
      // Numeric variables and the spare groups, named by types 14-23.
      {2000000, false, "2000000 ＝ 【通常変数】 0：[所持金]"},
      {2000001, false, "2000001 ＝ 【通常変数】 1：[HP]"},
      {2000099, false, "2000099 ＝ 【通常変数】99：[×NoData]"},
      {2100001, false, "2100001 ＝ 【予備変数1】 1：[b]"},
      {2900000, false, "2900000 ＝ 【予備変数9】 0：[z0]"},
      {3000001, false, "3000001 ＝ 【文字列変数】 1：[職業]:"},
      {8000100, false, "8000100 ＝ 【乱数】0 ～ 100 "},
      {9000001, false, "9000001 ＝ 【システム変数】 1:[歩数] の値"},
      // Positions: X for even parts, Y for odd, map cells or precise; 4 the height.
      {9100120, false, "9100120 ＝ イベント12のX座標(ﾏｯﾌﾟ座標　1マスを+1にカウント)"},
      {9100123, false, "9100123 ＝ イベント12のY座標(精密座標　1マスを+2にカウント)"},
      {9100124, false, "9100124 ＝ イベント12の高さ"},
      {9100125, false, "9100125 ＝ ※指定不能・範囲ではありません"},
      {9180001, false, "9180001 ＝ 主人公のY座標(ﾏｯﾌﾟ座標　1マスを+1にカウント)"},
      {9180004, false, "9180004 ＝ 主人公の高さ"},
      {9190002, false, "9190002 ＝ このｷｬﾗのX座標(精密座標　1マスを+2にカウント)"},
      {9190004, false, "9190004 ＝ このｷｬﾗの高さ"},
      {9200000, false, "9200000 ＝ ※指定不能・範囲ではありません"},
      {9900001, false, "9900001 ＝ 【ｼｽﾃﾑ文字列】 1：[ｼｽ文字1]:"},
      // Database cells: type, data x 100 + content; the content's kind last.
      {1000000001, false, "1000000001 ＝ 【ﾕｰｻﾞDB】タイプ0:武器 データ0:剣 内容1:説明 の値(文字)"},
      {1000000100, false, "1000000100 ＝ 【ﾕｰｻﾞDB】タイプ0:武器 データ1:槍 内容0:攻撃力 の値(変数)"},
      {1000999999, false, "1000999999 ＝ 【ﾕｰｻﾞDB】タイプ0:武器 データ9999:×NoData 内容99:×NoData の値"},
      {1101000001, false, "1101000001 ＝ 【可変DB】タイプ1:Type1 データ0:Type1/data0 内容1:×NoData の値"},
      {1100000000, false, "1100000000 ＝ 【可変DB】タイプ0:Type0 データ0:Type0/data0 内容0:Type0/content0 の値(変数)"},
      {1306000101, false, "1306000101 ＝ 【ｼｽﾃﾑDB】タイプ6:Type6 データ1:歩数 内容1:Type6/content1 の値(文字)"},
      {1200000000, false, "1200000000 ＝ ※指定不能・範囲ではありません"},
      // The clamp.
      {INT_MAX, false, "2000000000 ＝ ※指定不能・範囲ではありません"},
      {INT_MIN, false, "-2000000000 ＝ 通常の整数値 （-999999～999999）"},
      {INT_MIN, true, "-2000000000 ＝ 通常の整数値 （変数からの読込なし）"},
  };
  for (const LongCase& c : cases) {
    EXPECT_EQ(SjisToUtf8(Long(c.value, c.plain)), c.text) << c.value;
    EXPECT_EQ(Long(c.value, c.plain), Utf8ToSjis(c.text)) << c.value;
  }
  EXPECT_TRUE(banner_.Banners().empty()) << "naming a missing row or type shows nothing";
  EXPECT_FALSE(DbReadErrorFlag);
}

TEST_F(VariableIdTexts, TheShortFormNamesTheRangesOfItsKind) {
  constexpr int32_t number = kVariableKindNumber, text = kVariableKindText;
  struct Case {
    int32_t value, kind;
    const char* text;
  };
  const Case cases[] = {
      {5, number, "5"},
      {-12, number, "-12"},
      {5, text, "[5]★エラー！文字変数ではありません！！"},
      {INT_MIN, number, "-2000000000"},
      {INT_MAX, number, "[2000000000]★エラー！整数変数ではありません！！"},
      {1000123, number, "Ev12のｾﾙﾌ3"},
      {1000123, text, "[1000123]★エラー！文字変数ではありません！！"},
      {1100007, number, "このEvのｾﾙﾌ変数7"},
      {1500000, number, "[1500000]★エラー！整数変数ではありません！！"},
      {1600005, number, "このｺﾓﾝEvｾﾙﾌ5"},
      {1600005, text, "このｺﾓﾝEvｾﾙﾌ5"},
      {15001209, text, "ｺﾓﾝEv12ｾﾙﾌ9"},
      {2000001, number, "V1[HP]"},
      {2000001, text, "[2000001]★エラー！文字変数ではありません！！"},
      {2100001, number, "V1-1[b]"},
      {3000000, text, "S0[名前]"},
      {3000000, number, "[3000000]★エラー！整数変数ではありません！！"},
      {8000100, number, "乱数[0～100] "},
      {8000100, text, "[8000100]★エラー！文字変数ではありません！！"},
      {9000000, number, "Sys0:乱数種"},
      {9100123, number, "Ev12のY座標(精密)"},
      {9100124, number, "Ev12の高さ（ピクセル）"},
      {9100129, number, "[9100129]★エラー！整数変数ではありません！！"},
      {9180000, number, "主人公のX座標(ﾏｯﾌﾟ)"},
      {9180004, number, "主人公の高さ(ピクセル)"},
      {9190003, number, "このEvのY座標(精密)"},
      {9190004, number, "このEvの高さ（ピクセル）"},
      {9190004, text, "[9190004]★エラー！文字変数ではありません！！"},
      {9900001, text, "SysS1[ｼｽ文字1]"},
      {9900001, number, "[9900001]★エラー！整数変数ではありません！！"},
      {1000000101, text, "ﾕｰｻﾞDB(0,1,1)[槍 説明 ]"},
      {1000000100, number, "ﾕｰｻﾞDB(0,1,0)[槍 攻撃力 ]"},
      {1100000000, number, "可変DB(0,0,0)[Type0/data0 Type0/content0 ]"},
      {1306000101, text, "ｼｽﾃﾑDB(6,1,1)[歩数 Type6/content1 ]"},
      {1200000000, text, "[1200000000]★エラー！文字変数ではありません！！"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToUtf8(Short(c.value, c.kind)), c.text) << c.value << " kind " << c.kind;
    EXPECT_EQ(Short(c.value, c.kind), Utf8ToSjis(c.text)) << c.value << " kind " << c.kind;
  }
  // Skipping the databases leaves their cells as errors.
  EXPECT_EQ(SjisToUtf8(Short(1000000101, text, true)), "[1000000101]★エラー！文字変数ではありません！！");
  EXPECT_EQ(SjisToUtf8(Short(1300000000, number, true)), "[1300000000]★エラー！整数変数ではありません！！");
  EXPECT_EQ(SjisToUtf8(Short(2000001, number, true)), "V1[HP]");
  EXPECT_TRUE(banner_.Banners().empty());
}

// A user database spelled byte by byte (older form, stored plain): type
// "武器" with the number content "攻撃力" and the text content "説明", rows
// "剣" (7, "鋭い") and "槍" (-1, "長い"). The texts it gives, spelled too.
TEST_F(VariableIdTexts, AHandSpelledDatabaseGivesTheBytesOfItsNames) {
  folder_.Write("Data/BasicData/DataBase.dat",
                HexBytes("00 11 99 00 22 33 44 55 66 00"            // header
                         "C0  01 00 00 00"                          // version, typeCount
                         "FE FF FF FF  00 00 00 00"                 // marker -2, data-name mode 0
                         "02 00 00 00  E8 03 00 00  D0 07 00 00"    // 2 codes: number 0, text 0
                         "02 00 00 00"                              // 2 rows
                         "07 00 00 00  05 00 00 00 89 73 82 A2 00"  // 7, "鋭い"
                         "FF FF FF FF  05 00 00 00 92 B7 82 A2 00"  // -1, "長い"
                         "C0"));                                    // end version
  folder_.Write(
      "Data/BasicData/DataBase.project",
      HexBytes("01 00 00 00"                                                                // typeCount
               "05 00 00 00 95 90 8A ED 00"                                                 // "武器"
               "02 00 00 00  07 00 00 00 8D 55 8C 82 97 CD 00  05 00 00 00 90 E0 96 BE 00"  // "攻撃力", "説明"
               "02 00 00 00  03 00 00 00 8C 95 00  03 00 00 00 91 84 00"                    // "剣", "槍"
               "01 00 00 00 00"));                                                          // type note
  Database user;
  ASSERT_TRUE(LoadDatabase(user, kUserDatabaseName));
  const Database none;

  // "1000000001 ＝ 【ﾕｰｻﾞDB】タイプ0:武器 データ0:剣 内容1:説明 の値(文字)"
  EXPECT_EQ(DescribeVariableId(1000000001, user, none, none, false),
            "1000000001 \x81\x81 \x81y\xD5\xB0\xBB\xDE"
            "DB\x81z\x83^\x83"
            "C\x83v0:\x95\x90\x8A\xED \x83"
            "f\x81[\x83^0:\x8C\x95 \x93\xE0\x97"
            "e1:\x90\xE0\x96\xBE \x82\xCC\x92l(\x95\xB6\x8E\x9A)");
  // "1000000100 ＝ 【ﾕｰｻﾞDB】タイプ0:武器 データ1:槍 内容0:攻撃力 の値(変数)"
  EXPECT_EQ(DescribeVariableId(1000000100, user, none, none, false),
            "1000000100 \x81\x81 \x81y\xD5\xB0\xBB\xDE"
            "DB\x81z\x83^\x83"
            "C\x83v0:\x95\x90\x8A\xED \x83"
            "f\x81[\x83^1:\x91\x84 \x93\xE0\x97"
            "e0:\x8DU\x8C\x82\x97\xCD \x82\xCC\x92l(\x95\xCF\x90\x94)");
  // "ﾕｰｻﾞDB(0,1,1)[槍 説明 ]"
  EXPECT_EQ(DescribeVariableIdShort(1000000101, user, none, none, kVariableKindText, false),
            "\xD5\xB0\xBB\xDE"
            "DB(0,1,1)[\x91\x84 \x90\xE0\x96\xBE ]");
  // "[3000000]★エラー！整数変数ではありません！！"
  EXPECT_EQ(DescribeVariableIdShort(3000000, user, none, none, kVariableKindNumber, false),
            "[3000000]\x81\x9A\x83G\x83\x89\x81[\x81I\x90\xAE\x90\x94\x95\xCF\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8"
            "\x82\xDC\x82\xB9\x82\xF1\x81I\x81I");
  // "槍", "鋭い", then the number of a number cell.
  EXPECT_EQ(ExpandDbReferenceCodes("\\udb[0:1]", user, none, none, 0), "\x91\x84");
  EXPECT_EQ(ExpandDbReferenceCodes("\\udb[0:0:1]", user, none, none, 0), "\x89s\x82\xA2");
  EXPECT_EQ(ExpandDbReferenceCodes("\\udb[0:1:0]", user, none, none, 0), "-1");
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST(IntToText, GivesTheDecimalTextOfEveryInt) {
  EXPECT_EQ(IntToText(-12), "-12");
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(INT_MIN), "-2147483648");
  // Each call gives a text of its own: two in one expression do not share one.
  EXPECT_EQ(IntToText(1) + IntToText(23), "123");
}
