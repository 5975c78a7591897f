/*
 * Starts each library on first use and opens each face once for all the fonts that share it.
 * AcquireFace counts one user per call, and ReleaseFace closes the face when the count falls to
 * zero. The destructor deletes the remaining fonts first, because that releases their faces while
 * the library still exists.
 */
#include "platform/fonts/font_system.h"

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
    // Set before the attempt, so a failed start is not repeated.
    libraryTried_ = true;
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  return library_;
}

FT_Face FontSystem::AcquireFace(const FaceFile& file) {
  for (SharedFace& shared : faces_) {
    if (shared.file.path == file.path && shared.file.index == file.index) {
      ++shared.users;
      return shared.face;
    }
  }
  FT_Library library = Library();
  FT_Face face = nullptr;
  if (library == nullptr || FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  faces_.push_back({file, face, 1});
  return face;
}

void FontSystem::ReleaseFace(FT_Face face) {
  for (auto it = faces_.begin(); it != faces_.end(); ++it) {
    if (it->face != face) continue;
    if (--it->users == 0) {
      FT_Done_Face(face);
      faces_.erase(it);
    }
    return;
  }
}

bool FontSystem::Fontconfig() {
  if (fontconfig_ == 0) fontconfig_ = FcInit() ? 1 : -1;
  return fontconfig_ == 1;
}
