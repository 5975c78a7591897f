// Steps of the library's start-up and end that belong to parts not built
// yet: the music playing. Each is a step that does nothing and succeeds;
// the part that comes replaces its steps here.
#pragma once

// The music playing, released before the graphics end (no music handle is
// ever made).
int ReleaseCurrentMusic();
