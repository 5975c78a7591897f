// Steps of the library's start-up and end that belong to parts not built
// yet: the network layer and the music playing. Each is a step that does nothing and succeeds; the part that
// comes replaces its steps here.
#pragma once

// Network layer: the HTTP transfer table emptied at start-up; at the end the
// transfers deleted, then the layer ended (nothing starts the layer here).
int ClearHttpTransferTable();
int DeleteAllHttpTransfers();
int EndNetwork();

// The music playing, released before the graphics end (no music handle is
// ever made).
int ReleaseCurrentMusic();
