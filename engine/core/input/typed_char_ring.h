// The ring of typed characters: the window procedure pushes the bytes of
// typed characters and the key-down codes of the editing keys; text entry
// takes them once per pump round. 1025 positions, at most 1024 bytes queued;
// a full ring drops the byte.
#pragma once

// Key-down codes of the editing keys.
constexpr unsigned char kTypedDelete = 0x10;
constexpr unsigned char kTypedRight = 0x1C;
constexpr unsigned char kTypedLeft = 0x1D;
constexpr unsigned char kTypedUp = 0x1E;
constexpr unsigned char kTypedDown = 0x1F;

// 0, or -1 when the ring is full.
int PushTypedChar(unsigned char byte);
bool TypedCharRingHasRoom();
// The oldest byte; false when the ring is empty.
bool TakeTypedByte(unsigned char* byte);
// The oldest character: its size (1, or 2 for a Shift-JIS lead byte with its
// trail byte), 0 when nothing is queued. A lead byte whose trail byte has not
// arrived yet stays queued and gives 0. The editing codes are no lead bytes.
int TakeTypedChar(unsigned char character[2]);
void ClearTypedChars();
