// The picture list's save record: pictures of each kind saved mid-move with
// effects and read back onto the screen, a record spelled by hand for
// versions 105 and 104, damaged records refused, the 32,767-picture and
// 32,766-byte limits, and seeded mutants.
#include "game/display/picture_save.h"
#include "engine/core/library/log.h"
#include "game/display/message_code_form.h"
#include "game/display/picture_effects.h"
#include "tests/game/display/picture_fixture.h"
#include "tests/support/environment/log_folder.h"
#include "tests/support/game_files/hex_bytes.h"
#include "tests/support/mutation_run.h"

#include <string>

namespace {

// Built from the range, so zero bytes inside the record are kept.
std::string Bytes(const SaveBuffer& save) { return std::string(save.buffer.begin(), save.buffer.end()); }

// The cursor keeps its initial value, so a read starts at the first byte. A buffer that has been
// read is used up; a second read needs a new one.
SaveBuffer BufferOf(const std::string& bytes) {
  SaveBuffer save;
  save.buffer.assign(bytes.begin(), bytes.end());
  return save;
}

std::string Written(const PictureList& list) {
  SaveBuffer save;
  WritePictureList(list, save);
  return Bytes(save);
}

// A coded text whose font-face code carries the parameter byte 0x00.
const std::string kCodedText = "ab" + message_code::CodeBytes(message_code::kFontFace, std::string(1, '\0')) + "cd";

// The reader takes the record's version from the global SaveVersion, so tests change it to read
// older layouts.
class PictureSave : public PictureTest {
protected:
  // Runs even when an ASSERT has left the test early, so a version set inside a loop cannot leak
  // into the next test.
  void TearDown() override {
    SaveVersion = kCurrentSaveVersion;
    PictureTest::TearDown();
  }

  // An image file, a coded text and a window frame, each halfway through a
  // move and with every effect under way.
  void ShowBusyPictures() {
    // The pictures are shown out of number order, 3, -5, 100000, but the list keeps them by
    // number. The tests rely on that: index 0 is the text, 1 the image file and 2 the window.
    PictureValues shown{.x = 10, .y = 20, .opacity = 200, .anchor = 1};
    ShowPicture(List(), 3, "Pic.bmp", 2, 1, shown, false);
    ShowStringPicture(List(), -5, kCodedText, shown);
    ShowPicture(List(), 100000, "Pic.bmp", 90, 70, shown, true);
    for (int32_t number : {-5, 3, 100000}) {
      MovePicture(List(), number,
                  PictureValues{.x = 200,
                                .y = -40,
                                .pattern = 2,
                                .opacity = 128,
                                .blend = 1,
                                .frames = 30,
                                .zoomX = 150,
                                .zoomY = 50,
                                .angle = 450,
                                .colour = 150 << 16 | 80 << 8 | 120});
      for (int32_t kind = 0; kind <= 4; ++kind) SetPictureEffect(List(), number, kind, 20, 30, 140, 12);
    }
    // Fewer updates than the move's 30 frames, so the countdown is still above 0 when the list is
    // saved.
    Updates(5);
  }
};

TEST_F(PictureSave, PicturesOfEachKindComeBackMidMoveWithTheirEffects) {
  ShowBusyPictures();
  // A copy, because the running list is emptied before the record is read back into it.
  const PictureList saved = List();
  const std::string bytes = Written(saved);

  // Into the running game: cleared with its images, read with attach.
  ClearPictureList(List(), true);
  SaveBuffer save = BufferOf(bytes);
  ASSERT_TRUE(ReadPictureList(List(), save, true));
  // The reader must consume exactly what the writer produced; a field missing on one side would
  // leave the cursor short of the end or overrun it.
  EXPECT_EQ(save.cursor, static_cast<int32_t>(bytes.size()));
  ASSERT_EQ(List().pictures.size(), 3u);
  // Compares every saved field at once. The loop below names the important ones, so that a failure
  // points at the field.
  EXPECT_EQ(Written(List()), bytes) << "saving again at once writes the same record";

  for (size_t i = 0; i < 3; ++i) {
    const Picture& was = saved.pictures[i];
    const Picture& is = List().pictures[i];
    SCOPED_TRACE(was.number);
    EXPECT_EQ(is.number, was.number);
    EXPECT_EQ(is.remaining, was.remaining);
    EXPECT_GT(is.remaining, 0) << "saved mid-move";
    EXPECT_EQ(is.x.target, was.x.target);
    EXPECT_EQ(is.colourTarget, was.colourTarget);
    EXPECT_EQ(is.colourStart, was.colourStart);
    EXPECT_EQ(is.effectTone, was.effectTone);
    EXPECT_EQ(is.effectToneRemaining, was.effectToneRemaining);
    EXPECT_EQ(is.offsetX, was.offsetX);
    EXPECT_EQ(is.zoomPercent, was.zoomPercent);
    EXPECT_EQ(is.zoomPointY, was.zoomPointY);
    // What the record does not hold starts over.
    EXPECT_EQ(is.x.start, 0);
    EXPECT_EQ(is.zoomX.start, 100);
    EXPECT_EQ(is.opacity.start, 0);
    EXPECT_EQ(is.flashRemaining, 0);
    EXPECT_EQ(is.shakeCount, 0);
    EXPECT_EQ(is.hidden, 0);
    // The record holds no cell sizes. They agree because reading with attach makes the images and
    // the text again.
    EXPECT_EQ(is.cellWidth, was.cellWidth);
    EXPECT_EQ(is.cellHeight, was.cellHeight);
  }
  const Picture& text = List().pictures[0];
  // The text is stored with its length, so a zero byte inside it does not end it.
  EXPECT_EQ(text.textState.sourceText, kCodedText) << "the zero parameter byte is kept";
  // The typing speed comes from the main interpreter at the time of loading, not from the record.
  EXPECT_EQ(text.textState.speed, TheMainInterpreter->textPictureSpeed);
  const Picture& file = List().pictures[1];
  EXPECT_EQ(file.currentFileName, "Pic.bmp");
  EXPECT_EQ(file.cells.size(), 2u);
  EXPECT_NE(file.image, 0);
  const Picture& window = List().pictures[2];
  EXPECT_EQ(window.cells.size(), 9u);
  EXPECT_EQ(window.sizeX, 90);
  EXPECT_EQ(window.sizeY, 70);

  // Into a slot's copy: the same values, hidden and without images.
  PictureList slot;
  // The first buffer's cursor already stands at its end, so the same bytes go into a new one.
  SaveBuffer again = BufferOf(bytes);
  // Without attach no image is loaded, which lets a slot's list be read without touching the
  // running game's pictures.
  ASSERT_TRUE(ReadPictureList(slot, again, false));
  EXPECT_EQ(Written(slot), bytes);
  for (const Picture& p : slot.pictures) {
    EXPECT_EQ(p.hidden, 1);
    EXPECT_EQ(p.image, 0);
    EXPECT_TRUE(p.cells.empty());
  }

  // An empty list is the two bytes 0, 0.
  EXPECT_EQ(Written(PictureList{}), std::string(2, '\0'));
}

// Spelled from the record's layout: one file picture "a.png".
TEST_F(PictureSave, AHandSpelledRecordOfVersions105And104) {
  // Numbers are written low byte first, negative ones in two's complement: F6FFFFFF is 0xFFFFFFF6,
  // or -10. The text length counts its closing zero, so the five letters of "a.png" give 6.
  const std::string head = HexBytes(
      "0100"                                          // one picture
      "07000000 00 00 0100 00 00"                     // number 7, not erasing, stays, anchor 1, a file picture
      "0600 'a.png' 00"                               // text length 6 counting the zero
      "0A000000 F6FFFFFF 02000000 01000000"           // x 10, y -10, split 2 x 1
      "02000000 80000000 01000000 05000000 0A000000"  // pattern 2, opacity 128, blend 1, remaining 5 of 10
      "96000000 32000000 84030000"                    // zooms 150, 50, angle 900
      "01000000 02000000 03000000 FDFFFFFF FEFFFFFF FFFFFFFF");  // tone target, tone start
  // Eighteen numbers of four bytes, valued 1 to 18 in order. As no two are equal, a field read
  // from the wrong place shows up as a wrong value.
  const std::string effects = HexBytes(
      "01000000 02000000 03000000 04000000 05000000 06000000 07000000 08000000 09000000"
      "0A000000 0B000000 0C000000 0D000000 0E000000 0F000000 10000000 11000000 12000000");
  for (int16_t version : {105, 104}) {
    SCOPED_TRACE(version);
    SaveVersion = version;
    // A version 104 record ends after the tones, 72 bytes earlier. The reader must not ask for the
    // effects there, or it would overrun.
    const std::string bytes = version == 105 ? head + effects : head;
    SaveBuffer save = BufferOf(bytes);
    PictureList list;
    ASSERT_TRUE(ReadPictureList(list, save, false));
    // Shows that the version decides the length: both layouts end exactly at the last byte.
    EXPECT_EQ(save.cursor, static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(list.pictures.size(), 1u);
    const Picture& p = list.pictures[0];
    EXPECT_EQ(p.number, 7);
    EXPECT_EQ(p.erasing, 0);
    EXPECT_EQ(p.remove, 0);
    EXPECT_EQ(p.anchor, 1);
    EXPECT_EQ(p.stringPicture, 0);
    EXPECT_EQ(p.windowPicture, 0);
    EXPECT_EQ(p.currentFileName, "a.png");
    EXPECT_EQ(p.x.target, 10);
    EXPECT_EQ(p.y.target, -10);
    EXPECT_EQ(p.sizeX, 2);
    EXPECT_EQ(p.sizeY, 1);
    EXPECT_EQ(p.pattern.target, 2);
    EXPECT_EQ(p.opacity.target, 128);
    EXPECT_EQ(p.blend.target, 1);
    EXPECT_EQ(p.remaining, 5);
    EXPECT_EQ(p.total, 10);
    EXPECT_EQ(p.zoomX.target, 150);
    EXPECT_EQ(p.zoomY.target, 50);
    EXPECT_EQ(p.angle.target, 900);
    EXPECT_EQ(p.colourTarget, (std::array<int32_t, 3>{1, 2, 3}));
    // The last three numbers, FDFFFFFF, FEFFFFFF and FFFFFFFF, are -3, -2 and -1.
    EXPECT_EQ(p.colourStart, (std::array<int32_t, 3>{-3, -2, -1}));
    if (version == 105) {
      EXPECT_EQ(p.effectTone, (PicturePair{1, 2}));
      EXPECT_EQ(p.effectToneRemaining, 3);
      EXPECT_EQ(p.effectToneTotal, 4);
      // The offset is stored as x and y of the target, then x and y of the start, so 5 to 8 fall
      // alternately into the two pairs. The zoom point below is stored differently, pair after
      // pair: 11 and 12 for x, then 13 and 14 for y.
      EXPECT_EQ(p.offsetX, (PicturePair{5, 7}));
      EXPECT_EQ(p.offsetY, (PicturePair{6, 8}));
      EXPECT_EQ(p.offsetRemaining, 9);
      EXPECT_EQ(p.offsetTotal, 10);
      EXPECT_EQ(p.zoomPointX, (PicturePair{11, 12}));
      EXPECT_EQ(p.zoomPointY, (PicturePair{13, 14}));
      EXPECT_EQ(p.zoomRemaining, 15);
      EXPECT_EQ(p.zoomTotal, 16);
      EXPECT_EQ(p.zoomPercent, (PicturePair{17, 18}));
      SaveVersion = kCurrentSaveVersion;
      // The record was spelled by hand, so this also catches a mistake that reader and writer
      // share, which a plain round trip would miss.
      EXPECT_EQ(Written(list), bytes) << "the writer spells it the same";
    } else {
      // The yardstick for a field the record lacks: it must keep the default of a new Picture.
      Picture fresh;
      EXPECT_EQ(p.effectTone, fresh.effectTone) << "version 104 has no effects";
      EXPECT_EQ(p.zoomPercent, fresh.zoomPercent);
    }
  }
}

// Every damaged record is refused with the overrun flag, never read past
// its end; pictures before the damage stay.
TEST_F(PictureSave, DamagedRecordsAreRefused) {
  // The text picture comes second, so cuts in its part leave a complete file picture in front of
  // the damage.
  PictureList two;
  ShowPicture(two, 1, "Pic.bmp", 1, 1, PictureValues{}, false);
  ShowStringPicture(two, 2, kCodedText, PictureValues{});
  const std::string good = Written(two);
  // Two bytes of count, then ten of the first picture: number 4, erase and remove flags 1 each,
  // anchor 2, the two kind flags 1 each. The length field is therefore at byte 12.
  const size_t firstText = 2 + 10;  // the first picture's text length
  // A list with just the first picture is as long as the offset at which the second begins,
  // because the count takes two bytes whatever its value.
  PictureList one = two;
  one.pictures.pop_back();
  const size_t firstEnd = Written(one).size();  // where the second picture starts
  // Overwrites the two length bytes, low byte first, and leaves the rest alone. For -32768, which
  // is 0x8000, they become 00 and 80.
  auto withLength = [&](int16_t length) {
    std::string bytes = good;
    bytes[firstText] = static_cast<char>(length & 0xFF);
    bytes[firstText + 1] = static_cast<char>(length >> 8 & 0xFF);
    return bytes;
  };
  // The same for the picture count at the start of the record.
  auto withCount = [&](int16_t count) {
    std::string bytes = good;
    bytes[0] = static_cast<char>(count & 0xFF);
    bytes[1] = static_cast<char>(count >> 8 & 0xFF);
    return bytes;
  };
  struct Case {
    std::string what;
    std::string bytes;
    // Set for the cuts that leave the first picture complete; the altered lengths and counts keep
    // false.
    bool firstWhole = false;
  };
  // good.size() - firstText - 2 is what follows the length field, so one more than that is the
  // smallest length that runs past the end. The two -32768 rows and the two 32767 rows are the
  // ends of the 16-bit range.
  std::vector<Case> cases = {
      {"text length 0", withLength(0)},
      {"text length -1", withLength(-1)},
      {"text length -32768", withLength(-32768)},
      {"text length past the end", withLength(static_cast<int16_t>(good.size() - firstText - 2 + 1))},
      {"text length 32767 past the end", withLength(32767)},
      {"count -1", withCount(-1)},
      {"count -32768", withCount(-32768)},
      {"count one more than the records", withCount(3)},
      {"count 32767", withCount(32767)},
  };
  // Tries every shorter prefix, from the empty buffer to one byte missing, so each field is cut at
  // its borders and inside.
  for (size_t cut = 0; cut < good.size(); ++cut)
    cases.push_back({"cut after " + std::to_string(cut) + " bytes", good.substr(0, cut), cut >= firstEnd});
  int firstReadWhole = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool attach : {false, true}) {
      // A new buffer for each way of reading, since the first read moves the cursor and sets the
      // overrun flag.
      SaveBuffer save = BufferOf(c.bytes);
      PictureList list;
      EXPECT_FALSE(ReadPictureList(list, save, attach));
      EXPECT_TRUE(save.overrun);
      EXPECT_LE(static_cast<size_t>(save.cursor), c.bytes.size());
      EXPECT_LE(list.pictures.size(), 2u);
      // A count whose records cannot fit what remains sizes nothing.
      if (attach && c.firstWhole && !list.pictures.empty()) {
        // The check above passes over reads that were refused before a picture was kept. Counting
        // the others lets the test prove at its end that these checks ran at all.
        ++firstReadWhole;
        EXPECT_EQ(list.pictures[0].hidden, 0) << "read whole before the damage";
        EXPECT_FALSE(list.pictures[0].cells.empty());
      }
    }
  }
  // Without this the two checks inside the loop could be skipped in every case and the test would
  // still pass.
  EXPECT_GT(firstReadWhole, 0);
  // A damaged record is reported through the return value and the flag; no error banner may
  // appear.
  EXPECT_TRUE(banner_.Banners().empty());
}

TEST_F(PictureSave, AtMost32767PicturesAndTextsOf32766BytesAreWritten) {
  LogFolder log;
  // The log has to exist before the writer runs, because the test reads the messages about what
  // was left out from it.
  CreateLogFile();
  PictureList many;
  // The limit is 32767, so this makes 32769 pictures, the figure looked for in the log below.
  many.pictures.resize(kMostSavedPictures + 2);
  // The number equals the index, so the last picture kept must be 32766, and the two left out are
  // those at the end.
  for (size_t i = 0; i < many.pictures.size(); ++i) many.pictures[i].number = static_cast<int32_t>(i);
  SaveBuffer save;
  WritePictureList(many, save);
  PictureList read;
  // Makes the read start at the first byte, wherever the write left the cursor.
  save.cursor = 0;
  ASSERT_TRUE(ReadPictureList(read, save, false));
  // In a signed 16-bit count 32769 would turn into -32767, and the whole record would be refused
  // on reading.
  ASSERT_EQ(read.pictures.size(), kMostSavedPictures) << "the count does not wrap";
  EXPECT_EQ(read.pictures.back().number, 32766);
  EXPECT_NE(log.Read().find("32769 pictures"), std::string::npos) << log.Read();

  // Texts at the limit, past it and past it inside a double-byte character
  // and a code's parameters.
  const std::string kanji = "\x88\x9F";
  const std::string code = message_code::CodeBytes(message_code::kSpeed, message_code::TwoByteParameter(300));
  struct Case {
    const char* what;
    std::string text;
    // How many bytes of the text must survive, which is less than the limit when the cut would
    // fall inside a unit.
    size_t kept;
  };
  // 32766 bytes and the closing zero make 32767, the largest length the 16-bit field can hold.
  // With 32765 letters before it, the double-byte character would fill bytes 32766 and 32767, so
  // it is dropped whole and 32765 bytes remain. With 32764 letters the code has room for two
  // bytes, too few for it, and 32764 remain.
  const Case cases[] = {
      {"at the limit", std::string(kMostSavedPictureTextBytes, 'a'), kMostSavedPictureTextBytes},
      {"one byte more", std::string(kMostSavedPictureTextBytes + 1, 'a'), kMostSavedPictureTextBytes},
      {"a double-byte character across the limit", std::string(kMostSavedPictureTextBytes - 1, 'a') + kanji,
       kMostSavedPictureTextBytes - 1},
      {"a code across the limit", std::string(kMostSavedPictureTextBytes - 2, 'a') + code,
       kMostSavedPictureTextBytes - 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same text is written once as a text picture's text and once as a file name, as both go
    // through the same length field.
    PictureList list;
    list.pictures.resize(2);
    list.pictures[0].stringPicture = 1;
    list.pictures[0].textState.sourceText = c.text;
    list.pictures[1].currentFileName = c.text;
    SaveBuffer written;
    WritePictureList(list, written);
    written.cursor = 0;
    PictureList back;
    ASSERT_TRUE(ReadPictureList(back, written, false));
    EXPECT_EQ(back.pictures[0].textState.sourceText, c.text.substr(0, c.kept));
    EXPECT_EQ(back.pictures[1].currentFileName, c.text.substr(0, c.kept));
  }
  // The first message belongs to the row with one letter too many, the second to the double-byte
  // character, whose text also has 32767 bytes but loses two.
  EXPECT_NE(log.Read().find("32767 bytes was cut to 32766"), std::string::npos);
  EXPECT_NE(log.Read().find("was cut to 32765"), std::string::npos);
}

TEST_F(PictureSave, SeededMutantsLoadOrAreRefused) {
  ShowBusyPictures();
  // Taken once, before the list is cleared for the first mutant; all four runs alter this same
  // record.
  const std::string bytes = Written(List());
  // A fixed seed makes a failure repeatable. It goes up by one per run, so the four runs, 900 to
  // 903, use different seeds.
  uint32_t seed = 900;
  for (int16_t version : {105, 104}) {
    for (bool attach : {false, true}) {
      SCOPED_TRACE(std::to_string(version) + (attach ? ", attached" : ", into a slot"));
      // Before each mutant the running list is cleared with its images, so pictures attached by
      // one mutant do not remain for the next.
      const MutationTally tally =
          RunMutants(bytes, seed++,
                     MutantCase{.prepare = [&](const Mutant&) { ClearPictureList(List(), true); },
                                .read =
                                    [&](const Mutant& mutant) {
                                      // The older version is in force just for the read and is put
                                      // back right after it, so the clearing before the next
                                      // mutant runs under the current one.
                                      SaveVersion = version;
                                      SaveBuffer save = BufferOf(mutant.bytes);
                                      PictureList slot;
                                      // Both choices are existing lists, so the expression yields
                                      // a reference and the pictures are read into the chosen list
                                      // itself, not into a copy.
                                      const bool read = ReadPictureList(attach ? List() : slot, save, attach);
                                      SaveVersion = kCurrentSaveVersion;
                                      EXPECT_LE(static_cast<size_t>(save.cursor), save.buffer.size());
                                      // Holds the reader to one rule for any bytes: it fails
                                      // exactly when the overrun flag is set.
                                      EXPECT_EQ(read, !save.overrun);
                                      return read ? MutantOutcome::kLoaded : MutantOutcome::kRefused;
                                    }},
                     {.mutants = 100});
      EXPECT_GT(tally.refused, 0);
      // The record was written with effects. Read as version 104, the first picture's effects are
      // taken for the start of the next picture, so no mutant is required to load there.
      if (version == 105) {
        EXPECT_GT(tally.loaded, 0);
      }
    }
  }
}

}  // namespace
