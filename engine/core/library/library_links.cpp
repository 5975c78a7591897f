/*
 * Every graphics entry starts null, set up before any code runs.
 */
#include "engine/core/library/library_links.h"

constinit Seam<LibraryGraphics> LibraryGraphicsLinks{LibraryGraphics{}};
