// The graphics' part in the library's start-up and end: the entries of
// LibraryGraphicsLinks (engine/core/library/library_links.h).
#pragma once

// Fills the library's graphics links. ApiInitLibrary does it before the
// start-up runs.
void RegisterGraphicsLibraryLinks();
// The start-up's last step: the screens drawn black through the graph and
// draw entries, the front screen selected at the end.
void BlackenScreensAtStart();
