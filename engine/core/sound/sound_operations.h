// The public sound operations on sound handles: loading a sound file image
// into a handle, playing, stopping, volume, frequency, positions and length.
// A normal sound is decoded once into PCM and copied into one to ten
// buffers that play in turn.
#pragma once

#include <cstddef>
#include <cstdint>

// A new handle for the file image (which the caller may free on return), or
// -1: no device, more than 10 buffers, a file no decoder takes or one that
// decodes to nothing (each logged). Load types 1-3 make a primed stream
// sound of one source, playing through shareHandle's ring when it can.
int LoadSoundFile(const void* image, size_t size, int bufferCount, int shareHandle);
// Play types: kPlayOnceWaiting, kPlayOnceBack, kPlayLooping (engine/core/api.h);
// fromTop 1 restarts the next buffer from 0 even when it plays.
int PlaySoundHandle(int handle, int playType, int fromTop);
int StopSoundPlayback(int handle);
// 1 playing, 0 not, -1 bad handle.
int IsSoundPlaying(int handle);
// volume 0..255 (above 255 as 255, 0 and below silent).
int SetHandleVolume(int volume, int handle);
// The volume in hundredths of a decibel for a volume of 0..255.
long SoundVolumeToHundredthsDb(int volume);
// Hz, -1 the format's own rate.
int ApplySoundFrequency(int frequency, int handle);
int QuerySoundFrequency(int handle);
int SeekSoundMs(int ms, int handle);
int QuerySoundPlayPositionMs(int handle);
int64_t QuerySoundLengthSamples(int handle);
int QuerySoundLengthMs(int handle);
// 0 for a valid handle: from the next repeat on the sound plays from the
// loop point for ever (a normal sound becomes a stream sound for it); a
// loop point at or past the length changes nothing.
int SetSoundLoopPointMs(int ms, int handle);
// The sample a loop point of ms milliseconds names at rate (truncated; the
// product in 64 bits; negative ms as 0).
int64_t SoundLoopPointSample(int ms, uint32_t rate);
int SelectSoundLoadType(int type);
