/*
 * Defines the library's graphics seam, constant-initialised before dynamic initialisers run.
 */
#include "engine/core/library_links.h"

constinit Seam<LibraryGraphics> LibraryGraphicsLinks{LibraryGraphics{}};
