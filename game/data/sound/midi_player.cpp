/*
 * Passes each MIDI call on to the platform's player and hands back its answer. SetMidiDevice has
 * to come before the others, as it alone loads the player. When the load fails, a message box
 * names the library's path and the call still goes on to the player for its result.
 */
#include "game/data/sound/midi_player.h"

#include "platform/files/files.h"
#include "platform/hooks.h"
#include "platform/sound/midi_player.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char kMidiLibraryName[] = "\\GuruGuruSMF.dll";
// "GuruGuruSMF.dllがロードできませんでした。\n%s\n\nMIDI再生なしで起動します。"
constexpr char kLoadFailedFormat[] =
    "GuruGuruSMF.dll\x82\xAA\x83\x8D\x81[\x83h\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "B\n%s\n\nMIDI\x8D\xC4\x90\xB6\x82\xC8\x82\xB5\x82\xC5\x8BN\x93\xAE\x82\xB5\x82\xDC\x82\xB7\x81"
    "B";
// "エラー"
constexpr char kLoadFailedCaption[] = "\x83G\x83\x89\x81[";

// The player is the stand-in, whatever the game folder holds; the library's
// path (current folder + its name) names it in the failure's box.
void LoadMidiDll() {
  if (LoadMidiPlayer()) return;
  char folder[512] = {};
  GetCurrentDirectoryA(sizeof folder, folder);
  const std::string path = folder + std::string(kMidiLibraryName);
  // The format's size already counts its closing zero and the two characters of %s, which the path
  // replaces, so the text fits.
  std::vector<char> text(sizeof kLoadFailedFormat + path.size());
  std::snprintf(text.data(), text.size(), kLoadFailedFormat, path.c_str());
  MessageBoxA(nullptr, text.data(), kLoadFailedCaption, MB_OK);
}

}  // namespace

int SetMidiDevice(int device, int flag) {
  // While the player is not loaded, each call tries the load again.
  if (!MidiPlayerLoaded()) LoadMidiDll();
  return MidiPlayerSetDevice(device, flag);
}

int LoadMidiIntoList(const void* image, int32_t size, int flag, int32_t listNumber) {
  return MidiPlayerReadList(image, size, flag, listNumber);
}

const char* MidiFileRefusal(const void* image, int32_t size) {
  const char* refusal = MidiPlayerRefusal(image, size);
  // No objection to the image itself leaves only the lack of a player as the reason.
  return refusal ? refusal : "the MIDI player is not loaded";
}

std::string MidiRowLeftOut(int32_t listNumber) { return MidiPlayerLeftOut(listNumber); }

const char* TakeMidiDropNote() { return MidiPlayerTakeDropNote(); }

void StartMidiSynthesiser() { StartMidiSynthesiserLoad(); }

int PlayMidi(int flag, int32_t listNumber, int32_t startMs) { return MidiPlayerPlay(flag, listNumber, startMs); }

void StopMidi() { MidiPlayerStop(); }

void SetMidiMasterVolume(int32_t volume) { MidiPlayerMasterVolume(volume); }

void SetMidiTempo(int32_t depth) { MidiPlayerTempoDepth(depth); }

void ReleaseMidiDll() { FreeMidiPlayer(); }
