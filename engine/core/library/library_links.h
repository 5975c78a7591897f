// What the library's start-up and end need of the graphics library, which
// sits above engine/core: the graphics fill LibraryGraphicsLinks
// (RegisterGraphicsLibraryLinks, engine/graphics/library_graphics.h) before
// the start-up runs. A null entry is a step that is left out, as when the
// graphics are switched off.
#pragma once

#include "platform/seam.h"
#include "platform/window/window_types.h"

struct LibraryGraphics {
  // Before anything else: drawing goes to software images when Direct3D is
  // switched off.
  void (*chooseDrawModeBeforeStart)() = nullptr;
  // The colour depth asked of the screen mode (16 while unset).
  int (*requestedColorBits)() = nullptr;
  // The hidden copy behind the front screen, for the newer Windows family.
  void (*setEmulatedFrontScreen)(int flag) = nullptr;
  // The game's restore handler forgotten: the built-in reload is in force.
  void (*clearGraphRestoreHandler)() = nullptr;
  // The device for the main window: 0, negative on failure (a second failure
  // in software images ends the program).
  int (*initGraphicsDevice)(HWND window) = nullptr;
  void (*endGraphicsDevice)() = nullptr;
  void (*setVSyncWait)(int flag) = nullptr;
  // Draw target: -2 the back screen, -4 the front screen.
  void (*selectDrawScreen)(int screen) = nullptr;
  // Both screens drawn black through the graph and draw entries.
  void (*blackenScreens)() = nullptr;
};

extern constinit Seam<LibraryGraphics> LibraryGraphicsLinks;
