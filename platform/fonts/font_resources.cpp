// Font files added for this process.
#include "platform/files/files.h"
#include "platform/fonts/font_system.h"

namespace {

// The faces of a file with their family names; empty when FreeType cannot
// read it.
std::vector<AddedFace> ReadFaces(const std::string& path) {
  // The number of faces is known only once one is open, so the loop ends on the count each face
  // reports. A failed open also ends it and keeps what was read before.
  std::vector<AddedFace> faces;
  FT_Library library = FontSystem::Get().Library();
  if (library == nullptr) return faces;
  for (FT_Long index = 0;; ++index) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) break;
    const FT_Long count = face->num_faces;
    // Faces that are not scalable are skipped, but index still counts them, so FaceFile holds the
    // face's place in the file.
    if (FT_IS_SCALABLE(face)) {
      faces.push_back({FaceFile{path, static_cast<int>(index)}, FamilyNamesOf(face), FaceCoversJapanese(face)});
    }
    FT_Done_Face(face);
    if (index + 1 >= count) break;
  }
  return faces;
}

}  // namespace

int AddFontResourceA(const char* fileName) {
  if (fileName == nullptr) return 0;
  const std::string path = ResolveWindowsPath(fileName);
  if (path.empty()) return 0;
  FontSystem& fonts = FontSystem::Get();
  std::lock_guard lock(fonts.Lock());
  // A file added again is only counted: it takes as many removals as adds to drop it.
  for (AddedFontFile& added : fonts.AddedFiles()) {
    if (added.path == path && added.count > 0) {
      ++added.count;
      return static_cast<int>(added.faces.size());
    }
  }
  std::vector<AddedFace> faces = ReadFaces(path);
  if (faces.empty()) return 0;
  fonts.AddedFiles().push_back({path, 1, std::move(faces)});
  return static_cast<int>(fonts.AddedFiles().back().faces.size());
}

BOOL RemoveFontResourceA(const char* fileName) {
  if (fileName == nullptr) return FALSE;
  const std::string path = ResolveWindowsPath(fileName);
  FontSystem& fonts = FontSystem::Get();
  std::lock_guard lock(fonts.Lock());
  auto& files = fonts.AddedFiles();
  for (auto it = files.begin(); it != files.end(); ++it) {
    if (it->path != path || it->count == 0) continue;
    // Fonts already created from the file keep their open face, which they hold through
    // AcquireFace and not through this entry. The iterator is invalid after erase, hence the
    // return at once.
    if (--it->count == 0) files.erase(it);
    return TRUE;
  }
  return FALSE;
}
