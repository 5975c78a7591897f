// The library's archives switched on as the game sets them up at start-up
// (extension "karu", the fixture key string, the archive-aware file set in
// force), and the manager cleared and unregistered again.
#pragma once

inline constexpr char kGameArchiveKey[] = "0123456789AB";

void SwitchOnGameArchives();
void SwitchOffGameArchives();
