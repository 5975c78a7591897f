#include "engine/core/library_links.h"

LibraryGraphicsLinks& GetLibraryGraphicsLinks() {
  static LibraryGraphicsLinks links;
  return links;
}
