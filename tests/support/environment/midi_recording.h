// A standard MIDI file recorded once through as the player's synthesiser
// plays it, at a low gain, then normalised: what an author gets who renders
// a MIDI tune to a file and normalises it before making it an Ogg.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stereo 16-bit frames at the mixer's rate, the song's length long, its
// loudest sample at peakDb (dBFS); empty when the file is no song or the
// synthesiser does not start.
std::vector<int16_t> RecordNormalisedMidi(const std::string& smf, double peakDb);
