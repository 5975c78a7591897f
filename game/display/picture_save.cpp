// The picture list's save record.
#include "game/display/picture_save.h"

#include "game/data/files/save_record_io.h"
#include "game/data/records/game_text.h"
#include "game/data/state/data_objects.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/utilities/game_log.h"
#include "game/display/display_objects.h"
#include "game/display/message_code_form.h"
#include "game/display/picture_image_cache.h"
#include "game/display/picture_list.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int16_t kFirstVersionWithEffects = 105;

// The smallest record of a picture: the fixed fields, a text of no bytes
// (its zero) and, from version 105, the effects.
constexpr size_t kFixedPictureBytes = 4 + 1 + 1 + 2 + 1 + 1 + 2 + 1 + 4 * 4 + 14 * 4;
constexpr size_t kEffectBytes = 18 * 4;

size_t SmallestPictureRecord(int16_t version) {
  return kFixedPictureBytes + (version >= kFirstVersionWithEffects ? kEffectBytes : 0);
}

// The longest prefix of at most limit bytes that ends between two units of
// the text: a control code stays with its parameters, a double-byte
// character with its trail byte.
size_t WholeUnitsWithin(const std::string& text, size_t limit) {
  size_t at = 0;
  while (at < text.size()) {
    const size_t next = at + message_code::UnitLength(std::string_view(text), at);
    if (next > limit) break;
    at = next;
  }
  return at;
}

// The text as a 16-bit signed length counting the zero, the bytes and the
// zero. The reader takes every byte before the zero (a coded text may hold
// zero bytes among its parameters) and refuses a length below 1 or past the
// end of the data.
template <class IO>
void VisitText(IO& io, std::string& text) {
  size_t bytes = text.size();
  if constexpr (!IO::kReads) {
    if (bytes > kMostSavedPictureTextBytes) {
      bytes = WholeUnitsWithin(text, kMostSavedPictureTextBytes);
      WriteGameLog(FormatGameText("Save: a picture text of %zu bytes was cut to %zu bytes", text.size(), bytes));
    }
  }
  int16_t length = static_cast<int16_t>(bytes + 1);
  io.Value(length);
  if constexpr (IO::kReads) {
    if (!io.Ok()) return;
    if (length < 1 || static_cast<size_t>(length) > io.Remaining()) return io.Fail();
    bytes = static_cast<size_t>(length) - 1;
  }
  io.Bytes(text, bytes);
  uint8_t zero = 0;
  io.Value(zero);
}

// A picture read whole goes back on the screen.
void Attach(Picture& picture) {
  if (picture.stringPicture) {
    picture.hidden = 0;
    picture.textState.speed = TheMainInterpreter->textPictureSpeed;
    MeasureCodedText(picture.textState, &picture.cellWidth, &picture.cellHeight);
    return;
  }
  ReattachPictureImage(*ThePictureImageCache, picture);
  if (picture.image != -1) picture.hidden = 0;
}

}  // namespace

template <class IO>
void Visit(IO& io, Picture& p, bool attach) {
  io.Value(p.number);
  io.Value(p.erasing);
  io.Value(p.remove);
  io.Value(p.anchor);
  io.Value(p.stringPicture);
  io.Value(p.windowPicture);
  // A string picture keeps its source text here, any other its file name;
  // the reader learns which from the flag just read.
  VisitText(io, p.stringPicture ? p.textState.sourceText : p.currentFileName);
  io.Value(p.x.target);
  io.Value(p.y.target);
  io.Value(p.sizeX);
  io.Value(p.sizeY);
  io.Value(p.pattern.target);
  io.Value(p.opacity.target);
  io.Value(p.blend.target);
  io.Value(p.remaining);
  io.Value(p.total);
  io.Value(p.zoomX.target);
  io.Value(p.zoomY.target);
  io.Value(p.angle.target);
  io.Value(p.colourTarget);
  io.Value(p.colourStart);
  if (io.Version() >= kFirstVersionWithEffects) {
    for (int32_t* field :
         {&p.effectTone.target, &p.effectTone.start, &p.effectToneRemaining, &p.effectToneTotal, &p.offsetX.target,
          &p.offsetY.target, &p.offsetX.start, &p.offsetY.start, &p.offsetRemaining, &p.offsetTotal,
          &p.zoomPointX.target, &p.zoomPointX.start, &p.zoomPointY.target, &p.zoomPointY.start, &p.zoomRemaining,
          &p.zoomTotal, &p.zoomPercent.target, &p.zoomPercent.start})
      io.Value(*field);
  }
  if constexpr (IO::kReads) {
    if (attach && io.Ok()) Attach(p);
  }
}

template <class IO>
void Visit(IO& io, PictureList& list, bool attach) {
  int16_t count = static_cast<int16_t>(std::min(list.pictures.size(), kMostSavedPictures));
  if constexpr (!IO::kReads) {
    if (list.pictures.size() > kMostSavedPictures) {
      WriteGameLog(FormatGameText("Save: %zu pictures; the %zu after the first %zu were left out", list.pictures.size(),
                                  list.pictures.size() - kMostSavedPictures, kMostSavedPictures));
    }
  }
  if (!io.Count(count, SmallestPictureRecord(io.Version()))) return;
  io.Resize(list.pictures, static_cast<size_t>(count));
  for (int16_t i = 0; i < count && io.Ok(); ++i) Visit(io, list.pictures[static_cast<size_t>(i)], attach);
}

template void Visit(SaveRecordWriter&, Picture&, bool);
template void Visit(SaveRecordReader&, Picture&, bool);
template void Visit(SaveRecordWriter&, PictureList&, bool);
template void Visit(SaveRecordReader&, PictureList&, bool);

void WritePictureList(const PictureList& list, SaveBuffer& save) { WriteSaveRecord(list, save, false); }

bool ReadPictureList(PictureList& list, SaveBuffer& save, bool attach) { return ReadSaveRecord(list, save, attach); }
