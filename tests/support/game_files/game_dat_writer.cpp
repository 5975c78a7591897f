/*
 * Lays out the whole body in one pass, writing zeros where a position is not known yet, and
 * patches those fields once the tables, key bytes and end marker are placed. Stored positions
 * count from the start of the file, while the patch offsets count from the start of the body.
 * WriteDataFile adds the header last.
 */
#include "tests/support/game_files/game_dat_writer.h"

#include "tests/support/game_files/byte_writer.h"

std::string WriteGameDat(const GameDatFixture& fixture) {
  const size_t header = kGameDatFileHeader.size;
  ByteWriter body;  // positions below are file positions: header + body offset
  body.U32(static_cast<uint32_t>(fixture.settings.size()));
  for (int8_t s : fixture.settings) body.U8(static_cast<uint8_t>(s));
  body.U32(static_cast<uint32_t>(fixture.texts.size()));
  for (const auto& t : fixture.texts) body.Text(t);
  size_t endMarkerField = body.Size();
  body.U32(0);
  body.U32(static_cast<uint32_t>(fixture.archiveKey.size()));
  body.U32(static_cast<uint32_t>(fixture.values.size()));
  for (int16_t v : fixture.values) body.U16(static_cast<uint16_t>(v));
  size_t tablesField = body.Size();
  body.U32(0);
  body.U32(0);

  const size_t length = fixture.archiveKey.size();
  size_t tableA = header + body.Size();
  size_t tableB = tableA + 2 * length;
  size_t keyBytes = tableB + 2 * length;
  // Each key character sits behind a filler byte; the table numbers are
  // chosen so that most pairs wrap past 65535.
  std::vector<uint16_t> a(length), b(length);
  for (size_t i = 0; i < length; ++i) {
    // The + 1 steps over the filler byte. The pair adds up to the position modulo 65536: for
    // position 200 and a[0] = 65000, b[0] is 736, and 65736 wraps to 200.
    uint16_t position = static_cast<uint16_t>(keyBytes + 2 * i + 1);
    a[i] = static_cast<uint16_t>(65000 + i * 977);
    b[i] = static_cast<uint16_t>(position - a[i]);
  }
  for (uint16_t v : a) body.U16(v);
  for (uint16_t v : b) body.U16(v);
  for (char c : fixture.archiveKey) {
    body.U8(0xEE);
    body.U8(static_cast<uint8_t>(c));
  }
  size_t endMarker = header + body.Size();
  body.U8(fixture.endMarkerOk ? 0xC2 : 0xC3);
  body.Patch32(endMarkerField, static_cast<uint32_t>(endMarker));
  body.Patch32(tablesField, static_cast<uint32_t>(tableA));
  body.Patch32(tablesField + 4, static_cast<uint32_t>(tableB));
  return WriteDataFile(body.Take(), kGameDatFileHeader, fixture.keys);
}
