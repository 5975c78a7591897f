// The game-wide objects of the data layer. The game-state routine
// (game/core/game_state.h) builds them together with the objects of the
// layers above, in one order, and tears them down in the reverse order;
// in between, every layer reaches them here.
#pragma once

#include "game/data/state/game_object.h"

struct CommonEventList;
struct Database;
struct GameInfo;
struct GraphicCache;
struct InputState;
struct Downloader;
struct MainInterpreter;
struct SoundManager;
struct SystemState;
struct VariableStore;

extern GameObject<VariableStore> TheVariableStore;
extern GameObject<GraphicCache> TheGraphicCache;
extern GameObject<GameInfo> TheGameInfo;
extern GameObject<InputState> TheInputState;
extern GameObject<Database> TheSystemDatabase;
extern GameObject<Database> TheUserDatabase;
extern GameObject<Database> TheVariableDatabase;
extern GameObject<CommonEventList> TheCommonEventList;
extern GameObject<MainInterpreter> TheMainInterpreter;
extern GameObject<SystemState> TheSystemState;
extern GameObject<SoundManager> TheSoundManager;
extern GameObject<Downloader> TheDownloader;
