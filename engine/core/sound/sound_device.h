// The library's sound device and its table of sound handles: the device
// started at library start-up and ended at its end, one SoundRecord per
// handle, and the slot operations every sound operation makes on the
// record's buffers.
#pragma once

#include "engine/core/files/streams.h"
#include "engine/core/library/handle_list.h"
#include "engine/core/sound/sound_decoder.h"
#include "platform/sound/dsound.h"

#include <cstddef>
#include <cstdint>

constexpr int kSoundSlots = 4096;
constexpr int kSoundBuffersPerHandle = 10;

// Kinds of buffers a handle gets.
constexpr int kSoundKindNormal = 0;
constexpr int kSoundKindStream = 1;

// One play slot of a handle.
struct SoundBuffer {
  int inUse;
  IDirectSoundBuffer* buffer;
};

constexpr int kStreamSourcesPerSound = 3;
constexpr int kStreamRestartsQueued = 16;

// One source of a stream sound: its own copy of a sound file (kind 2) or a
// WAVE image of the file decoded whole (kind 0), decoded while it plays.
struct StreamSource {
  int repeatCount;  // -1 forever, n: plays n + 1 times
  int kind;         // 0 or 2
  uint8_t* image;
  size_t imageSize;
  MemoryStream* stream;  // over the image
  int64_t loopStart;     // the sample a repeat starts at
  SoundDecoder decoder;
};

// A stream sound's state: its sources, where it writes into the six-second
// ring it plays through, and how far it has played.
struct StreamState {
  int shareHandle;  // the sound whose ring this one plays through, -1 its own
  int shareCount;   // sounds playing through this sound's ring
  int currentUser;  // the handle that last claimed this ring, -1 none
  int dataHolder;   // the handle whose data the ring holds, -1 none
  int pendingDelete;
  int64_t ringSize;
  int64_t write;  // W: bytes into the ring; kStreamRingUnfilled before the first fill
  int64_t limit;  // L: W less four seconds, wrapped; -1 before the first fill
  StreamSource sources[kStreamSourcesPerSound];
  int sourceCount;
  int current;    // the source playing
  int repeat;     // plays of the current source so far, less one
  int64_t taken;  // PCM bytes taken from the current source
  int64_t totalSamples;
  int64_t played;  // PCM bytes played, restarting where a looped sequence wraps
  int64_t lastCursor;
  int primed, draining, loopRestartPending, completed;  // loopRestartPending: restarts queued
  int64_t endPosition, cursorAtEnd;
  // Where the looped sequence restarts in the ring, oldest first: the
  // played bytes count from there once the cursor passes. A short sequence
  // restarts several times within the queued seconds.
  int64_t loopRestartPosition[kStreamRestartsQueued];
  // What was written into the ring and not yet heard when another sound
  // took the ring (malloc): written first when this sound is primed again.
  uint8_t* carry;
  int64_t carryBytes;
  HandleListNode node;  // in the device's stream list
};
constexpr int64_t kStreamRingUnfilled = -800;

struct SoundRecord {
  int32_t check;
  SoundBuffer buffers[kSoundBuffersPerHandle];
  WAVEFORMATEX format;  // the decoded PCM's format
  int stream;           // 0 a normal sound, 1 a stream sound
  int streamPlayType;
  StreamState s;
  size_t pcmSize;  // normal sounds: the whole decoded sound, kept
  uint8_t* pcm;
  int bufferCount;  // 1..10
  int lastPlayed;   // the buffer the round robin played last
};

// The device, null when not started; the sound load type (0..3), the
// sample width of Ogg Vorbis PCM (2) and the list of the stream sounds the
// message pump refills.
struct SoundDevice {
  IDirectSound* device;
  IDirectSoundBuffer* primary;
  IDirectSoundBuffer* silent;
  int loadType;
  int sampleWidth;
  HandleListNode streamHead, streamTail;
};
SoundDevice& TheSoundDevice();

// 0, or -1 when the device was started already or cannot be made (the
// library then runs silent). Logs each step.
int InitSoundSystem();
// 0, or -1 without a device. Deletes every sound first.
int EndSoundSystem();

// The record of a valid sound handle while the device exists, else null.
SoundRecord* FindSound(int handle);
// handle -1: a new zeroed record; its handle, or -1 (table full, logged).
int AddSoundData(int handle);
// Empties the record of a live handle in place (buffers released, PCM
// freed, every field zero but its check value), so the same handle can be
// built again as another kind of sound. 0, or -1 for a bad handle.
int ResetSoundRecord(int handle);
// Stops and deletes the sound: 0, or -1 for a bad handle.
int DeleteSound(int handle);
// 0, or -1 without a device.
int DeleteAllSounds();

// Makes the buffers of a handle: kind normal makes the first from the format
// and size (a failure to make it ends the program) and duplicates it up to
// count buffers, as many as succeed; the record's buffer count is what was
// made. Kind stream makes one six-second ring of the format (size is not
// used; a failure ends the program) and puts the handle on the stream
// list. Returns 0, or -1 for a bad handle or kind.
int CreateSoundBuffers(const WAVEFORMATEX& format, DWORD bytes, int kind, int count, int handle);

// Slot operations on one buffer of a record: 0, or -1 when the slot is not in
// use (CreateSoundBufferSlot: in use) or the buffer call failed.
int CreateSoundBufferSlot(SoundRecord* record, int slot, const DSBUFFERDESC& desc);
int DuplicateSoundBufferSlot(SoundRecord* record, int slot, int original);
int ReleaseSoundBufferSlot(SoundRecord* record, int slot);
int PlaySoundBufferSlot(SoundRecord* record, int slot, int loop);
int StopSoundBufferSlot(SoundRecord* record, int slot);
int GetSoundBufferStatus(SoundRecord* record, int slot, DWORD* status);
int GetSoundBufferPosition(SoundRecord* record, int slot, DWORD* play);
int LockSoundBufferSlot(SoundRecord* record, int slot, DWORD offset, DWORD bytes, void** region1, DWORD* bytes1,
                        void** region2, DWORD* bytes2);
int UnlockSoundBufferSlot(SoundRecord* record, int slot, void* region1, DWORD bytes1, void* region2, DWORD bytes2);
int SetSoundBufferFrequency(SoundRecord* record, int slot, DWORD frequency);
int SetSoundBufferVolume(SoundRecord* record, int slot, LONG volume);
int SetSoundBufferPosition(SoundRecord* record, int slot, DWORD offset);
