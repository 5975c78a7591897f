#include "platform/font_system.h"

#include <fontconfig/fontconfig.h>

FontSystem& FontSystem::Get() {
  static FontSystem system;
  return system;
}

// At process exit: fonts the program did not delete, then FreeType and
// fontconfig, so that nothing they allocated outlives them.
FontSystem::~FontSystem() {
  while (!fonts_.empty()) DeleteFontObject(fonts_.back());
  if (library_ != nullptr) FT_Done_FreeType(library_);
  if (fontconfig_ == 1) FcFini();
}

FT_Library FontSystem::Library() {
  if (!libraryTried_) {
    libraryTried_ = true;
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  return library_;
}

bool FontSystem::Fontconfig() {
  if (fontconfig_ == 0) fontconfig_ = FcInit() ? 1 : -1;
  return fontconfig_ == 1;
}
