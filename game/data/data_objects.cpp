/*
 * Defines the game-wide objects, each wrapped in a GameObject that carries its name, and the fatal
 * report for using one that is not built.
 */
#include "game/data/data_objects.h"

#include "game/data/common_event.h"
#include "game/data/database.h"
#include "game/data/downloader.h"
#include "game/data/game_info.h"
#include "game/data/graphic_cache.h"
#include "game/data/input_state.h"
#include "game/data/main_interpreter.h"
#include "game/data/sound_manager.h"
#include "game/data/system_state.h"
#include "game/data/variable_store.h"
#include "platform/hooks.h"

#include <cstdio>
#include <cstdlib>

// constinit makes the compiler reject a wrapper that would need code run at startup, so the
// wrappers do not depend on the order in which files initialize their statics.
constinit GameObject<VariableStore> TheVariableStore{"VariableStore"};
constinit GameObject<GraphicCache> TheGraphicCache{"GraphicCache"};
constinit GameObject<GameInfo> TheGameInfo{"GameInfo"};
constinit GameObject<InputState> TheInputState{"InputState"};
constinit GameObject<Database> TheSystemDatabase{"system Database"};
constinit GameObject<Database> TheUserDatabase{"user Database"};
constinit GameObject<Database> TheVariableDatabase{"variable Database"};
constinit GameObject<CommonEventList> TheCommonEventList{"CommonEventList"};
constinit GameObject<MainInterpreter> TheMainInterpreter{"MainInterpreter"};
constinit GameObject<SystemState> TheSystemState{"SystemState"};
constinit GameObject<SoundManager> TheSoundManager{"SoundManager"};
constinit GameObject<Downloader> TheDownloader{"Downloader"};

void ReportMissingGameObject(const char* name) {
  char text[256];
  // snprintf cuts a long name to fit the buffer, terminator included.
  std::snprintf(text, sizeof text, "The game object %s was used while the game state was not built.", name);
  MessageBoxA(nullptr, text, "karu-player", MB_OK | MB_ICONERROR);
  // Never returns, so the caller cannot go on with the missing object.
  std::abort();
}
