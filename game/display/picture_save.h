// The picture list's part of a saved game: the count, then each picture's
// record in list order, walked by one visitor for the writer and the reader
// (save_record_io.h). What a record holds is what a picture needs to go on
// after a load: its targets, its transition's countdown, its tone and its
// effects (from save version 105); the starts of its moving values, its
// delayed commands, its flash and shake and its text's typing start over.
//
// Limits of the stored form: the count is 16 bits, so at most 32,767
// pictures are written (the rest are left out, and the log says so); a
// text's length counts its zero in 16 signed bits, so a text of more than
// 32,766 bytes is cut at a character boundary (logged). The reader refuses
// a negative count, a count whose records cannot fit, and a text length
// below 1 or past the end of the data: the save buffer is marked overrun and
// the result is false.
#pragma once

#include "game/data/files/save_buffer.h"

#include <cstddef>
#include <cstdint>

struct Picture;
struct PictureList;

constexpr size_t kMostSavedPictures = 32767;
constexpr size_t kMostSavedPictureTextBytes = 32766;

// Appends the list's record.
void WritePictureList(const PictureList& list, SaveBuffer& save);
// Reads the record of the save version being loaded (SaveVersion) into the
// list, sized to its count. With attach each picture read whole is brought
// back to the screen: a file or window picture takes its image from the
// picture image cache (a window picture keeping its window size), a string
// picture is measured and types again at the default text speed; its hidden
// flag is cleared. Without attach (a slot's copy) pictures stay hidden and
// imageless. False, with the overrun flag set, when the record is damaged or
// cut short; the pictures read before the damage stay in the list.
bool ReadPictureList(PictureList& list, SaveBuffer& save, bool attach);
