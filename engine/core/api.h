// The engine library's public API layer. The game reaches the engine only
// through these entries: each takes the library lock (ApiLock), runs one
// internal operation with the arguments it was given and returns its result.
#pragma once

#include <cstddef>
#include <cstdint>

// --- Library lock ---------------------------------------------------------
// Takes the library lock for the calling thread (recursive; waiters are
// served first come, first served). Each EnterApiLock is paired with exactly
// one LeaveApiLock on the same thread.
void EnterApiLock();
void LeaveApiLock();
// Locked; does nothing and returns 0.
int ApiNoOperation();
// Locked; returns timeGetTime(). The argument is ignored.
int ApiReadMillisecondClock(int ignored);

// --- Library start-up and end --------------------------------------------
// Starts the whole library (files, log, system, window and pump thread,
// input, sound, graphics) with the options set before: 0, or -1 after the
// failure's log line. A graphics device that cannot start even in software
// images ends the program with exit code -1.
int ApiInitLibrary();
// 1 when the last ApiInitLibrary failed at the double-start check: a window
// of the same class lives, another game of this player is open. Else 0.
int ApiDoubleStartRefused();
// Ends the library (every part, then the window) and tears the lock down.
// Returns 0.
int ApiEndLibrary();

// --- Window and message pump ---------------------------------------------
// 0 while the program runs, -1 once its end was requested (the window
// closed). Called once per frame; while the window is inactive it returns
// only when it is active again, unless running while inactive is set.
int ApiProcessMessage();
// 1: the game goes on while the window is inactive. Returns 0.
int ApiSetRunWhileInactive(int flag);
// Waits ms milliseconds in 1 ms steps, pumping messages; returns 0, early
// when the pump reports the end.
int ApiWaitMilliseconds(int ms);
int ApiGetWindowActiveState();
int ApiGetCursorShownState();
// The window extend rate (1.0 in full screen).
double ApiGetWindowScaleRate();
// 1 window, 0 full screen.
int ApiChangeWindowMode(int windowMode);
// Shift-JIS caption.
int ApiSetWindowCaption(const char* text);
int ApiSetWindowIconResource(int id);
int ApiSetWindowScaleRate(double rate);
int ApiShowMouseCursor(int show);
// The mouse in screen coordinates; either pointer may be null.
int ApiReadMousePosition(int* x, int* y);
int ApiMoveMouseCursor(int x, int y);
// Wheel notches since the last call (up positive).
int ApiTakeMouseWheelDelta();

// --- Input devices --------------------------------------------------------
// Keys are numbered by DIK code (the scan-code numbering of key positions).
// Fills 256 bytes, 1 for each key down; 0.
int ApiReadAllKeyStates(unsigned char* buffer);
// The button word of pad (from 1; 0 none): 1 down, 2 left, 4 right, 8 up,
// button k (from 1) 0x10 << (k - 1). Plus 0x1000: the keyboard's bits
// too (arrows and numeric pad, Z X C A S D Q W, Escape, Space).
int ApiReadPadButtons(int pad);
// 1 left, 2 right, 4 middle.
int ApiReadMouseButtons();
// mask 1: the first key down (its DIK code; Caps Lock, Kana and Kanji
// aside), else -1 for a pad button; mask 4: -1 for a mouse button; else 0.
int ApiTestAnyInput(int mask);
// Waits until input held at the call is released, then for a key, pad
// button or mouse button; returns ApiTestAnyInput(7)'s answer, 0 when the
// window closed. Runs through the platform's hooks table (tests answer at
// once).
int ApiWaitForAnyKey();

// --- Text entry -----------------------------------------------------------
// Single-line entries (up to 20) for typed text, Japanese through the IME;
// Shift-JIS. A new entry (maxLength in bytes; a negative one is 0) takes
// typed characters once activated; Return ends it, Escape cancels it where
// escapeCancels is set. The handle, or -1.
int ApiCreateTextEntry(int maxLength, int escapeCancels, int singleByteOnly, int digitsOnly);
int ApiDeleteTextEntry(int handle);
int ApiActivateTextEntry(int handle);
// 0 typing, 1 ended, 2 cancelled, -1 bad handle.
int ApiGetTextEntryState(int handle);
// The string into the caller's 512 bytes, cut at a character's start. 0 or -1.
int ApiCopyTextEntryString(char* destination, int handle);
// The entry with its cursor, and the IME composition at the cursor of the
// active one. 0, or -1 for a bad or ended handle.
int ApiDrawTextEntry(int x, int y, int handle);
// Twelve packed screen colours, -1 keeping a colour: text, cursor,
// composition, composition cursor, clause underline, selected clause, -,
// text edge, selected candidate edge, -, candidate frame, candidate
// background. 0.
int ApiSetTextEntryColors(int64_t color1, int64_t color2, int64_t color3, int64_t color4, int64_t color5,
                          int64_t color6, int64_t color7, int64_t color8, int64_t color9, int64_t color10,
                          int64_t color11, int64_t color12);

// --- Sounds ---------------------------------------------------------------
// WAVE (PCM or compressed), MP3 and Ogg Vorbis file images become sound
// handles. Every entry returns -1 for a bad handle or when no sound device
// started (the game then runs silent).
// A new handle for the image (freed by the caller at will) with up to 10
// buffers played in turn, or -1 (refused files are logged).
int ApiLoadSoundFile(const void* image, int size, int bufferCount, int shareHandle);
int ApiLoadSoundFileSimple(const void* image, int size, int shareHandle);
int ApiDeleteSound(int handle);
int ApiDeleteAllSounds();
// The play types of ApiPlaySoundHandle; the bit of value 2 is the loop bit.
constexpr int kPlayOnceWaiting = 0;  // returns once the sound has stopped
constexpr int kPlayOnceBack = 1;     // returns at once; the sound plays on
constexpr int kPlayLooping = 3;      // returns at once; the sound loops
// fromTop 1 restarts from the start even while playing.
int ApiPlaySoundHandle(int handle, int playType, int fromTop);
int ApiStopSoundPlayback(int handle);
// 1 playing, 0 not.
int ApiIsSoundPlaying(int handle);
// 0..255, as 1000 x log10(volume / 255) hundredths of a decibel.
int ApiSetHandleVolume(int volume, int handle);
// Hz; -1 the sound's own rate.
int ApiApplySoundFrequency(int frequency, int handle);
// The sound's own rate, whatever frequency it plays at.
int ApiQuerySoundFrequency(int handle);
// Moves a buffer that is not playing; -1 when every buffer plays.
int ApiSeekSoundMs(int ms, int handle);
int ApiQuerySoundPlayPositionMs(int handle);
int ApiQuerySoundLengthMs(int handle);
int ApiSetSoundLoopPointMs(int ms, int handle);
// 0 (the default) for the sounds loaded next; -1 outside 0..3.
int ApiSelectSoundLoadType(int type);

// --- Log ------------------------------------------------------------------
// flag 0 switches the log file and debugger output off (EnableLogOutput).
int ApiEnableLogOutput(int flag);
// Appends text to the log (WriteLogText); returns -1.
int ApiWriteLogText(const char* text);

// --- Files ----------------------------------------------------------------
// Opens a file for reading through the file function table (archive-aware
// once archives are on); asynchronous reads when the flag is non-zero. The
// handle, 0 on failure.
int ApiOpenLibraryFile(const char* name, int asynchronous);
// The size of the named file, -1 when it cannot be opened.
int ApiGetFileSizeByName(const char* name);
// The size of a file the caller opened, its read position kept: the size
// its name gives, without finding the file again. -1 for a handle that is
// not open.
int ApiGetLibraryFileSize(int handle);
// Reads size bytes as one block: 1 when the whole block was read, else 0.
int ApiReadLibraryFile(void* buffer, size_t size, int handle);
// The next line without its CR LF, NUL-terminated, at most size - 1 bytes
// (a longer line comes in pieces); its length, or -1 at the end of the file.
int ApiReadTextLine(char* buffer, int size, int handle);
int ApiCloseLibraryFile(int handle);
// 1 when the read position is at the end of the file, else 0.
int ApiIsLibraryFileAtEnd(int handle);
// 1 reads folders packed into resource archives, 0 plain files only.
int ApiEnableArchiveAccess(int flag);
// The extension of resource archives ("QZA" when null or empty) and the
// string their key is derived from (null: none). Both return 0.
int ApiSetArchiveExtension(const char* extension);
int ApiSetArchiveKey(const char* key);

// --- Graphs and draw state -------------------------------------------------
// Graph handles name pictures the library draws or draws into; -4 is the
// front screen and -2 the back screen. Failures return -1.
// A new graph of width x height; only2D 1 keeps it out of Direct3D textures.
int ApiCreateBlankGraph(int width, int height, int only2D);
// logFlag 1 writes the deletion to the log. 0, or -1 for a bad handle.
int ApiFreeGraph(int graph, int logFlag);
int ApiCountGraphs();
int ApiFreeAllGraphs(int logFlag);
// Either pointer may be null. -1 for a bad handle.
int ApiQueryGraphSize(int graph, int* width, int* height);
// A graph showing the rectangle of the parent, sharing its pixels.
int ApiDeriveSubGraph(int x, int y, int width, int height, int parent);
// Copies (x1, y1)-(x2, y2) of the draw screen into the graph (its size).
int ApiCopyScreenAreaToGraph(int x1, int y1, int x2, int y2, int graph, int flag);
// The texture filter of 3D draws (0 nearest).
int ApiChooseDrawFilter(int mode);
// Mode 0 none, 1 alpha blend, 2 add, 3 subtract, 4 multiply; param 0..255.
int ApiSetBlendModeAndParam(int mode, int param);
int ApiSetBrightColor(int r, int g, int b);
// -4, -2 or a drawable graph.
int ApiSelectDrawScreen(int screen);
int ApiEnable3DDrawing(int flag);
// The colour key of images made from now on.
int ApiSetTransparentKeyColor(int r, int g, int b);
// The game's reload of its graphs after the screen lost its pixels (a
// device loss); it gets the number of graphs marked for restore. Null
// leaves the reload to the library. Returns 0.
using GraphRestoreHandler = void (*)(int markedGraphs);
int ApiSetGraphRestoreHandler(GraphRestoreHandler handler);
// A graph of an image file (BMP, JPEG, PNG, TGA, DDS, raw BGRA) read
// through the file layer (archives included), with the alpha companion
// beside it ("name_a.ext") as its alpha; made with the blend-image option,
// so a 2D graph is a blend graph. -1 when the file is no decodable image.
int ApiLoadGraphWithAlphaOption(const char* fileName);
// Reloads the graphs marked for restore from their files now. Returns 0.
int ApiRestoreAllGraphsNow();
// A graph of an image file held in memory (the caller keeps the bytes), with
// an optional alpha image in memory; mirror 1 mirrors it left-right.
int ApiDecodeGraphFromMemory(const void* block, int size, const void* alphaBlock, int alphaSize, int textureAllowed,
                             int mirror);

// --- Drawing ----------------------------------------------------------------
// Draws on the draw screen under the blend mode and parameter, the bright
// colour and the blend graph; transparent 1 skips the graph's transparent
// colour. 0 on success and at once while graphics are inactive or the draw
// area is empty; -1 for a bad graph, or while a blend graph smaller than the
// graph is set.
// Clears the draw screen to black.
int ApiEraseDrawScreen();
// The graph with its top-left corner at (x, y).
int ApiDrawGraphAtPoint(int x, int y, int graph, int transparent);
// The graph stretched onto (x1, y1)-(x2, y2), right and bottom exclusive;
// reversed corners mirror that axis.
int ApiDrawGraphStretched(int x1, int y1, int x2, int y2, int graph, int transparent);
// The graph turned by angle (radians, clockwise) and scaled about the
// centre (x, y); turn 1 mirrors it left to right first.
int ApiDrawGraphRotatedInt(int x, int y, double scale, double angle, int graph, int transparent, int turn);
// The rectangle (sourceX, sourceY, width, height) of the graph with its
// top-left corner at (x, y); turn 1 mirrors it left to right.
int ApiDrawGraphPart(int x, int y, int sourceX, int sourceY, int width, int height, int graph, int transparent,
                     int turn);
// ApiDrawGraphAtPoint through blendGraph with its border level and range
// (0-255) for this draw only. Always 0.
int ApiDrawGraphWithBlendGraph(int x, int y, int graph, int transparent, int blendGraph, int border, int range);
// The rectangle (x1, y1)-(x2, y2), right and bottom exclusive, in a colour
// of ApiPackScreenColor: filled when fill is non-zero, else its outline.
int ApiDrawRectangleShape(int x1, int y1, int x2, int y2, uint32_t colour, int fill);

// Saves the rectangle (x1, y1)-(x2, y2) of the draw screen, clipped to the
// draw area, as a PNG file (the option is that of JPEG files and changes
// nothing). 0, or -1 when nothing could be saved.
int ApiWriteScreenBmp(int x1, int y1, int x2, int y2, const char* fileName, int option);

// --- Screen device and presentation -------------------------------------------
// 0 draws every graph as a memory image (software images, then without
// DirectDraw); non-zero DirectDraw surfaces, unless DirectDraw is off. A
// running device starts its screen mode again (every graph is freed).
int ApiSetSoftwareRenderFlag(int flag);
// Red, green, blue (0-255) as a pixel value of the screen's format.
uint32_t ApiPackScreenColor(int red, int green, int blue);
// The screen mode (-1 keeps a value; bits 8, 16 or 32; refresh rate 0 the
// default). Every graph is freed. 0 applied, -1 failed, -2 fell back to
// 640 x 480 x 16.
int ApiSetScreenModeParams(int width, int height, int bits, int refreshRate);
// Shows the finished back screen (waiting for the vertical blank when the
// wait is on).
int ApiPresentFrame();
// Shows the software back screen at once.
int ApiPresentSoftScreen();
// Not locked. 0 draws without DirectDraw (memory images shown with GDI, no
// Direct3D, no system-memory graphs); 1 uses it. Returns 0.
int ApiEnableDirectDrawDevice(int flag);

// --- Fonts and text ---------------------------------------------------------
// Font handles name GDI fonts with a glyph cache (at most 40). Texts are
// Shift-JIS; colours are screen colour values (as PackScreenColor gives).
// Installed font names, 64 bytes each, into buffer (null: only counted), at
// most maximum (0: all); mode 0 every name but the vertical variants, mode 1
// the TrueType faces that cover Japanese. The count.
int ApiListFontNames(char* buffer, int maximum, int mode);
// Frees every font and makes the default font again. 0, -1 without a device.
int ApiResetFontSystem();
// A font of the face (null or empty: the default face); -1 takes the
// default of size (16), thickness (6, weight / 100), type (0; bit 0 edge,
// bit 1 antialiased), char set (the code page's), edge size (1), slot and
// check value. The handle, or -1.
int ApiCreateFontToHandle(const char* face, int size, int thickness, int type, int charSet, int edgeSize, int italic,
                          int slot, int check);
// The default font's settings (-1: the start value); each returns 0.
int ApiChangeDefaultFontSize(int size);
int ApiChangeDefaultFontThickness(int thickness);
int ApiChangeDefaultFontFace(const char* face, int charSet);
int ApiChangeDefaultFontType(int type);
// Text with its top-left corner at (x, y); vertical text runs down with
// its glyphs turned clockwise. 0, or -1 for a bad font.
int ApiDrawTextWithFont(int x, int y, const char* text, uint32_t colour, int font, uint32_t edgeColour, int vertical);
// The same scaled by the two rates.
int ApiDrawTextWithFontScaled(int x, int y, double xRate, double yRate, const char* text, uint32_t colour, int font,
                              uint32_t edgeColour, int vertical);
// Horizontal text in the default font.
int ApiDrawTextDefaultFont(int x, int y, const char* text, uint32_t colour, uint32_t edgeColour);
// printf-style text (at most 1023 bytes) in the default font, without edge.
int ApiDrawFormattedText(int x, int y, uint32_t colour, const char* format, ...) __attribute__((format(printf, 4, 5)));
// The width (height when vertical) of the text's first length bytes (-1:
// all), -1 for a bad font.
int ApiMeasureTextWithFont(const char* text, int length, int font, int vertical);
int ApiMeasureTextDefaultFont(const char* text, int length, int vertical);

// --- Misc -----------------------------------------------------------------
