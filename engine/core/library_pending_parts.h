// Steps of the library's start-up and end that belong to parts not built
// yet: the network layer and the sound device with its sounds, stream sounds
// and music. Each is a step that does nothing and succeeds; the part that
// comes replaces its steps here.
#pragma once

// Network layer: the HTTP transfer table emptied at start-up; at the end the
// transfers deleted, then the layer ended (nothing starts the layer here).
int ClearHttpTransferTable();
int DeleteAllHttpTransfers();
int EndNetwork();

// Sound: the DirectSound device started after the input devices (start-up
// goes on whatever it gives) and ended after them, its sounds and stream
// sounds with it; the music playing released before the graphics end.
int InitSoundSystem();
int EndSoundSystem();
int ReleaseCurrentMusic();
