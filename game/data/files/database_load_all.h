// Fresh system, user and variable databases and common events, loaded from
// the game's files; the result is that of the common events.
#pragma once

bool LoadAllDatabases();
