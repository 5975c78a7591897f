// Writes game data files in their real form: a header holding three key
// bytes and the check byte, and a body scrambled with the runtime random
// generator's streams (every byte, every second, every fifth byte). Key bytes
// all 0 store the body plain.
#pragma once

#include <cstdint>
#include <string>

struct DataFileHeaderForm {
  int size;
  int keyAt[3];
  int checkAt[3];
};
// Databases, common events, tile sets.
constexpr DataFileHeaderForm kDataFileHeader{10, {0, 3, 9}, {2, 6, 8}};
// Map files and saves.
constexpr DataFileHeaderForm kLongDataFileHeader{20, {0, 3, 9}, {2, 6, 8}};
// "Game.dat".
constexpr DataFileHeaderForm kGameDatFileHeader{10, {0, 8, 6}, {2, 3, 4}};

struct DataFileKeys {
  uint8_t key[3] = {0x35, 0x9C, 0xE1};
  // The check byte; -1 writes the right one (the sum of the plain body).
  int check = -1;
};

// The whole file: header, then the body scrambled with the keys.
std::string WriteDataFile(const std::string& body, const DataFileHeaderForm& header, const DataFileKeys& keys = {});

// The body scrambled (or unscrambled: the same operation) in place.
void ScrambleFixtureBody(std::string& body, const uint8_t key[3]);
