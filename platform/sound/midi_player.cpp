#include "platform/sound/midi_player.h"

#include "platform/kernel/kernel.h"
#include "platform/sound/midi_file.h"
#include "platform/sound/midi_synthesiser.h"
#include "platform/sound/sound_mixer.h"
#include "platform/sound/sound_output.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>

namespace {

const char* DebianSoundFont() { return "/usr/share/sounds/sf2/default-GM.sf2"; }

std::unique_ptr<MidiSynthesiser> StartSynthesiser(const std::string& soundFont) {
  return MidiSynthesiser::Start(soundFont);
}

constexpr int32_t kSilentVolume = -2500;
constexpr int kLoaderNice = 10;  // the loader thread's nice value

struct PendingPlay {
  std::shared_ptr<const MidiSong> song;
  int32_t startMs = 0;
};

// The loaded player: the songs, the speed depth, the render voice, and the
// synthesiser once the loader has handed it over. Read and changed with the
// mixer locked; the voice is attached to the mixer with the synthesiser.
struct Player {
  std::map<int32_t, std::shared_ptr<const MidiSong>> songs;
  int32_t depth = 0;
  RenderVoice voice;
  std::unique_ptr<MidiSynthesiser> synth;
  bool loaded = false;                 // the loader is done: synth is there, or never will be
  std::optional<PendingPlay> pending;  // asked for before the synthesiser came
  uint64_t droppedBeforePlay = 0;      // the synthesiser's dropped events when the song started
  bool dropsTold = false;              // the song's drops were told, once a play
};

Player* ThePlayer = nullptr;

struct LoaderJob {
  std::string soundFont;
  std::unique_ptr<MidiSynthesiser> (*start)(const std::string& soundFont);
  bool abandoned = false;  // under the loads' mutex: the player it was for is gone
};

// The synthesiser's load: held from the player's load until it is started,
// then running on the loader's thread until it hands the synthesiser to the
// player. A free, or the process's end, abandons a load under way rather
// than wait for it (on a busy machine the SoundFont can take seconds): the
// loader then ends the synthesiser it made and touches nothing else, so it
// may still run while the process's objects go. Changed under the mutex,
// so that a wait from another thread starts the load once.
struct Loads {
  std::mutex mutex;
  std::unique_ptr<LoaderJob> held;
  LoaderJob* running = nullptr;  // the loader's own, until it hands over
  HANDLE thread = nullptr;       // the loader of the player's load
  int abandonedRunning = 0;      // abandoned loads whose loaders run on
  std::condition_variable abandonedEnded;
};

// Never destroyed: an abandoned loader may end while the process ends.
Loads& TheLoads() {
  static Loads* const loads = new Loads;
  return *loads;
}

HANDLE CurrentLoader() {
  Loads& loads = TheLoads();
  const std::lock_guard lock(loads.mutex);
  return loads.thread;
}

void WaitForLoader() {
  if (HANDLE loader = CurrentLoader()) WaitForSingleObject(loader, INFINITE);
}

// With the loads' mutex held: the held load is dropped (never started: the
// synthesiser is not needed), a load under way is abandoned, and the
// loader's handle closed (its thread goes on).
void LeaveLoads(Loads& loads) {
  loads.held.reset();
  if (loads.running) {
    loads.running->abandoned = true;
    loads.running = nullptr;
    ++loads.abandonedRunning;
  }
  if (loads.thread) CloseHandle(loads.thread);
  loads.thread = nullptr;
}

void AbandonLoadsAtExit() {
  Loads& loads = TheLoads();
  const std::lock_guard lock(loads.mutex);
  LeaveLoads(loads);
}

double TempoOfDepth(int32_t depth) {
  const double tempo = depth >= 0 ? (100.0 + 2.0 * depth) / 100.0 : (200.0 + depth) / 200.0;
  return std::clamp(tempo, 0.001, 1000.0);
}

// The mixer's render call: the synthesiser's next frames. A song loops
// until it is stopped, so the voice plays while the synthesiser holds one.
void Render(void* context, int16_t* out, int frames) {
  Player& p = *static_cast<Player*>(context);
  p.synth->Render(out, frames);
  p.voice.playing = p.synth->Playing();
}

// With the mixer locked and the synthesiser there.
void StartSong(Player& p, std::shared_ptr<const MidiSong> song, int32_t startMs) {
  const uint64_t length = song->timing.LengthMs();
  const uint64_t ms = length > 0 ? static_cast<uint64_t>(std::max(startMs, 0)) % length : 0;
  const uint32_t tick = song->timing.TickAtMs(ms);
  p.synth->Play(std::move(song), tick, TempoOfDepth(p.depth));
  p.voice.playing = true;
  p.droppedBeforePlay = p.synth->Counts().dropped;
  p.dropsTold = false;
}

// The loader: starts the synthesiser, then hands it to the player and
// starts the play that waited for it; a load abandoned meanwhile ends the
// synthesiser here instead.
DWORD LoadSynthesiser(void* argument) {
  const std::unique_ptr<LoaderJob> job(static_cast<LoaderJob*>(argument));
  std::unique_ptr<MidiSynthesiser> synth = job->start(job->soundFont);
  Loads& loads = TheLoads();
  std::unique_lock loading(loads.mutex);
  if (job->abandoned) {
    loading.unlock();
    synth.reset();
    loading.lock();
    --loads.abandonedRunning;
    loads.abandonedEnded.notify_all();
    return 1;
  }
  loads.running = nullptr;
  const auto lock = LockSoundMixer();
  Player& p = *ThePlayer;
  p.loaded = true;
  std::optional<PendingPlay> pending = std::move(p.pending);
  p.pending.reset();
  if (!synth) return 1;
  p.synth = std::move(synth);
  TheSoundMixer().Attach(&p.voice);
  if (pending) StartSong(p, std::move(pending->song), pending->startMs);
  return 0;
}

// The loader on a thread of its own runs at a lower priority (and so do the
// threads the synthesiser's sample loading starts from it): where the
// processor is short, the start-up and the first frames beside it come first.
DWORD LoadSynthesiserBeside(void* argument) {
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLoaderNice);
  return LoadSynthesiser(argument);
}

}  // namespace

constinit Seam<MidiPlayerParts> MidiPlayerSeam{{.soundFont = DebianSoundFont, .startSynthesiser = StartSynthesiser}};

bool LoadMidiPlayer() {
  if (MidiPlayerLoaded()) return true;
  auto job = std::make_unique<LoaderJob>(LoaderJob{MidiPlayerSeam->soundFont(), MidiPlayerSeam->startSynthesiser});
  if (!LooksLikeSoundFont(job->soundFont)) return false;
  QuietSynthesiserMessages();
  {
    const auto lock = LockSoundMixer();
    ThePlayer = new Player;
    ThePlayer->voice.render = Render;
    ThePlayer->voice.context = ThePlayer;
  }
  // A process that ends while the synthesiser loads does not wait for the
  // loader: the load is abandoned, so that the loader touches nothing of the
  // player or the mixer while the process's objects go.
  static const bool abandonsAtExit = std::atexit(AbandonLoadsAtExit) == 0;
  (void)abandonsAtExit;
  Loads& loads = TheLoads();
  const std::lock_guard lock(loads.mutex);
  loads.held = std::move(job);
  return true;
}

void StartMidiSynthesiserLoad() {
  Loads& loads = TheLoads();
  LoaderJob* handed = nullptr;
  {
    const std::lock_guard lock(loads.mutex);
    if (!loads.held) return;
    handed = loads.held.release();  // the loader owns it from here
    loads.running = handed;
    loads.thread = CreateThread(LoadSynthesiserBeside, handed, nullptr);
    if (loads.thread) return;
  }
  LoadSynthesiser(handed);  // no thread to spare: the load runs here
}

bool MidiPlayerLoaded() {
  const auto lock = LockSoundMixer();
  return ThePlayer != nullptr;
}

bool WaitForMidiSynthesiser() {
  StartMidiSynthesiserLoad();
  WaitForLoader();
  const auto lock = LockSoundMixer();
  return ThePlayer && ThePlayer->synth;
}

int MidiPlayerSetDevice(int, int) { return MidiPlayerLoaded() ? 0 : -1; }

int MidiPlayerReadList(const void* image, int32_t size, int, int32_t listNumber) {
  if (size < 0) return -1;
  std::optional<MidiSong> song = ReadMidiSong(static_cast<const uint8_t*>(image), static_cast<size_t>(size));
  if (!song) return -1;
  auto kept = std::make_shared<const MidiSong>(std::move(*song));
  const auto lock = LockSoundMixer();
  if (!ThePlayer) return -1;
  ThePlayer->songs[listNumber] = std::move(kept);
  return 0;
}

const char* MidiPlayerRefusal(const void* image, int32_t size) {
  if (size < 0) return "a negative size";
  const char* refusal = nullptr;
  ReadMidiSong(static_cast<const uint8_t*>(image), static_cast<size_t>(size), &refusal);
  return refusal;
}

int MidiPlayerPlay(int, int32_t listNumber, int32_t startMs) {
  StartMidiSynthesiserLoad();
  if (SoundOutputIsHeadless()) WaitForLoader();
  const auto lock = LockSoundMixer();
  if (!ThePlayer) return -1;
  Player& p = *ThePlayer;
  const auto found = p.songs.find(listNumber);
  if (found == p.songs.end()) return -1;
  if (p.synth) {
    StartSong(p, found->second, startMs);
    return 0;
  }
  if (p.loaded) return -1;
  p.pending = PendingPlay{found->second, startMs};
  return 0;
}

std::string MidiPlayerLeftOut(int32_t listNumber) {
  const auto lock = LockSoundMixer();
  if (!ThePlayer) return {};
  const auto found = ThePlayer->songs.find(listNumber);
  return found == ThePlayer->songs.end() ? std::string() : MidiSongLeftOut(*found->second);
}

const char* MidiPlayerTakeDropNote() {
  const auto lock = LockSoundMixer();
  if (!ThePlayer || !ThePlayer->synth || ThePlayer->dropsTold) return nullptr;
  if (ThePlayer->synth->Counts().dropped == ThePlayer->droppedBeforePlay) return nullptr;
  ThePlayer->dropsTold = true;
  return "events due faster than the synthesiser starts them are dropped";
}

void MidiPlayerStop() {
  const auto lock = LockSoundMixer();
  if (!ThePlayer) return;
  ThePlayer->pending.reset();
  if (ThePlayer->synth) ThePlayer->synth->Stop();
  ThePlayer->voice.playing = false;
}

void MidiPlayerMasterVolume(int32_t volume) {
  const auto lock = LockSoundMixer();
  if (!ThePlayer) return;
  ThePlayer->voice.gain = volume <= kSilentVolume ? 0 : GainOfVolume(std::min(volume, 0));
}

void MidiPlayerTempoDepth(int32_t depth) {
  const auto lock = LockSoundMixer();
  if (!ThePlayer) return;
  ThePlayer->depth = depth;
  if (ThePlayer->synth) ThePlayer->synth->SetTempo(TempoOfDepth(depth));
}

void FreeMidiPlayer() {
  {
    Loads& loads = TheLoads();
    const std::lock_guard lock(loads.mutex);
    LeaveLoads(loads);
  }
  std::unique_ptr<Player> ending;
  {
    const auto lock = LockSoundMixer();
    if (!ThePlayer) return;
    if (ThePlayer->synth) {
      TheSoundMixer().Detach(&ThePlayer->voice);
      ThePlayer->synth->Stop();
    }
    ending.reset(ThePlayer);
    ThePlayer = nullptr;
  }
}

void WaitForMidiLoads() {
  WaitForLoader();
  Loads& loads = TheLoads();
  std::unique_lock lock(loads.mutex);
  loads.abandonedEnded.wait(lock, [&] { return loads.abandonedRunning == 0; });
}
