// The game's one download: a URL fetched into a file under the game folder
// or into a string variable, a little every frame. One game-wide object
// (TheDownloader). Nothing is fetched yet: no download can be started.
#pragma once

struct Downloader {};

// Moves the running download on, once a frame.
void StepDownload();
