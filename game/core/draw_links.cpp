#include "game/core/draw_links.h"

namespace {
GameDrawLinks links{};
}  // namespace

GameDrawLinks& GetGameDrawLinks() { return links; }
void SetGameDrawLinks(const GameDrawLinks& newLinks) { links = newLinks; }
void ResetGameDrawLinks() { links = GameDrawLinks{}; }

void EraseGameScreen() {
  if (links.eraseDrawScreen) links.eraseDrawScreen();
}

void PresentGameFrame() {
  if (links.presentFrame) links.presentFrame();
}

void PresentGameSoftScreen() {
  if (links.presentSoftScreen) links.presentSoftScreen();
}

int WriteGameScreenPng(int x1, int y1, int x2, int y2, const char* fileName) {
  return links.writeScreenBmp ? links.writeScreenBmp(x1, y1, x2, y2, fileName, 0) : -1;
}

void DrawGameText(int x, int y, const char* text, int red, int green, int blue) {
  if (links.drawText) links.drawText(x, y, text, red, green, blue);
}

void ChangeGameFontSize(int size) {
  if (links.changeDefaultFontSize) links.changeDefaultFontSize(size);
}

void ShowGameTextPage(const TextPage& page) {
  if (links.showTextPage) links.showTextPage(page);
}

void FillGameBox(int x1, int y1, int x2, int y2, int red, int green, int blue) {
  if (links.fillBox) links.fillBox(x1, y1, x2, y2, red, green, blue);
}

int MeasureGameText(const char* text) { return links.measureText ? links.measureText(text) : 0; }
