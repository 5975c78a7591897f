// The default font and its settings, the reset of every font (graphics
// start-up and end), their re-creation after a device loss, and the list of
// installed font names.
#pragma once

#include "engine/graphics/text/font_record.h"

#include <cstdint>

struct DefaultFontSettingsRecord {
  char face[kFontFaceBytes];  // empty: the default face
  int32_t size;
  int32_t thickness;
  int32_t type;
  int32_t charSet;
  int32_t edgeSize;
  int32_t italic;
  int32_t spacing;
  int32_t handle;  // the default font, -1 none
};

extern DefaultFontSettingsRecord DefaultFontSettings;

// The start values: default face, 16, 6, type 0, Shift-JIS, edge 1, no
// italic, spacing 0; the handle is kept.
void ResetDefaultFontSettings();
// Makes the default font again unless it exists with the settings.
int RefreshDefaultFont();
int QueryDefaultFontHandle();
// Each stores its setting (-1: 16, 6, by code page, 0) and refreshes the
// default font. Returns 0.
int ChangeDefaultFontSize(int size);
int ChangeDefaultFontThickness(int thickness);
int ChangeDefaultFontFace(const char* face, int charSet);
int ChangeDefaultFontType(int type);
// Size and thickness (-1 keeps the start values); the face is not used.
// -1 without a device.
int SetDefaultFontSizeThickness(const char* face, int size, int thickness);

// Frees every font and makes the default font again with the settings the
// default font had (the start values when there was none). -1 without a
// device, else 0.
int ResetFontSystem();
// After a device loss: every font freed and made again in its slot with
// its check value, so handles stay valid; spacing and lost flag kept.
int RecreateAllFonts();
// Frees every font (graphics end); the default handle becomes -1.
void FreeAllFonts();

// The installed font names (64 bytes each, Shift-JIS): mode 0 all but the
// vertical-writing variants ("@" first), mode 1 the TrueType faces that
// cover Japanese; other modes nothing. Each name once; up to maximum names
// when it is not 0. buffer null: only counted. The count.
int ListFontNames(char* buffer, int maximum, int mode);
constexpr int kFontNameBytes = 64;
