/*
 * Defines the holders of the game-wide data objects and the fatal report for using one while the
 * game state is not built.
 */
#include "game/data/state/data_objects.h"

#include "game/data/download/downloader.h"
#include "game/data/input/input_state.h"
#include "game/data/records/common_event.h"
#include "game/data/records/database.h"
#include "game/data/records/game_info.h"
#include "game/data/screen/graphic_cache.h"
#include "game/data/sound/sound_manager.h"
#include "game/data/state/main_interpreter.h"
#include "game/data/state/system_state.h"
#include "game/data/variables/variable_store.h"
#include "platform/hooks.h"

#include <cstdio>
#include <cstdlib>

// constinit makes the compiler reject a holder that would need code run at startup, so none
// depends on the initialization order of other source files. The three databases share one type,
// so their texts tell them apart.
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
  std::snprintf(text, sizeof text, "The game object %s was used while the game state was not built.", name);
  // The box blocks until it is closed, so the text can be read before the process ends.
  MessageBoxA(nullptr, text, "karu-player", MB_OK | MB_ICONERROR);
  // abort does not return, so the caller never goes on without its object.
  std::abort();
}
