// The draw area and the selection of the draw screen.
#include "engine/graphics/draw/draw_state.h"

#include "engine/core/library/log.h"
#include "engine/core/library/system_record.h"
#include "engine/core/window/main_window.h"
#include "engine/core/window/message_pump.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/direct3d/render_state3d_texts.h"
#include "engine/graphics/display/display_device.h"
#include "engine/graphics/display/mask_screen.h"
#include "engine/graphics/display/screen_device.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/surfaces/surface2d.h"

#include <algorithm>
#include <utility>

namespace {

// The size of a draw screen; false for a graph slot that is empty.
bool DrawScreenSize(int screen, int* width, int* height) {
  if (screen == kFrontScreen || screen == kBackScreen) {
    QueryScreenSize(width, height);
    return true;
  }
  return QueryGraphSize(screen, width, height) == 0;
}

// The default camera for a screen of width x height: a point at z = 0 maps
// to the same pixel as in 2D drawing.
void SetDefaultCamera(int width, int height) {
  GraphicsStateRecord& s = GraphicsState;
  MakeIdentityMatrix(&s.world);
  MakeViewportMatrix(&s.viewport, width * 0.5f, height * 0.5f, static_cast<float>(width), static_cast<float>(height));
  s.viewportCopy = s.viewport;
  CombineTransformMatrices();
  const float d = static_cast<float>(height / 2) * 1.7320509f;
  const float eye[3] = {width / 2.0f, height / 2.0f, -d};
  const float target[3] = {width / 2.0f, height / 2.0f, -d + 1.0f};
  const float up[3] = {0.0f, 1.0f, 0.0f};
  Matrix4 view, projection;
  MakeLookAtViewMatrix(&view, eye, target, up);
  StoreViewMatrix(view);
  if (MakePerspectiveMatrix(&projection, 1.0471976f, d * 0.1f, d + 1000.0f) == 0) {
    StoreProjectionMatrix(projection);
  }
}

// The front screen in window mode lies in the client area on the desktop:
// the area is cut where the client area leaves the desktop. Limits reach no
// further than the desktop and the screen; a start inside the desktop part
// is kept.
void CutToDesktop(int* left, int* top, int* limitX, int* limitY) {
  if (!IsWindowModeSet()) return;
  int desktopWidth = 0, desktopHeight = 0;
  GetDesktopMetrics(&desktopWidth, &desktopHeight, nullptr);
  RECT client{};
  if (desktopWidth <= 0 || desktopHeight <= 0 || GetClientRectOnScreen(&client) != 0) return;
  if (client.right > desktopWidth) *limitX = std::clamp(desktopWidth - client.left, 0, *limitX);
  if (client.bottom > desktopHeight) *limitY = std::clamp(desktopHeight - client.top, 0, *limitY);
  if (client.left < 0) *left = std::max(*left, -client.left);
  if (client.top < 0) *top = std::max(*top, -client.top);
}

// Where the draw screen lies on the surface really drawn into: the client
// area on the desktop while the front screen is the window-mode primary.
IntRect ScreenAreaFor(int screen) {
  if (screen != kFrontScreen || IsEmulatedFrontScreenActive() || !IsWindowModeSet()) return IntRect{0, 0, 0, 0};
  if (IsSoftwareImageMode() && GetScreenColorBits() != 8) return IntRect{0, 0, 0, 0};
  RECT client{};
  GetClientRectOnScreen(&client);
  return IntRect{client.left, client.top, client.right, client.bottom};
}

bool HasDevice3D() { return UsableCurrentDevice3DRecord() != nullptr; }

// The mask switched off while the draw screen changes and its setting put
// back after.
class MaskOffScope {
public:
  MaskOffScope() : setting_(GetMaskScreenActive()) { SetMaskScreenActive(0); }
  ~MaskOffScope() { SetMaskScreenActive(setting_); }
  MaskOffScope(const MaskOffScope&) = delete;
  MaskOffScope& operator=(const MaskOffScope&) = delete;

private:
  int setting_;
};

const char* DrawScreenName(int screen) {
  return screen == kFrontScreen ? "Front Buffer" : screen == kBackScreen ? "Back Buffer" : "Image Buffer";
}

// The viewport follows the draw area.
void SetViewportToDrawArea() {
  const IntRect& a = GraphicsState.drawArea;
  if (SetViewportFromRect3D(a.left, a.top, a.right, a.bottom) != 0)
    WriteLogFormat(kMsgDrawAreaViewportFailed, DrawScreenName(GraphicsState.drawScreen));
}

// Selects the draw screen on both sides. Direct3D refusing a graph without
// leaving it to the 2D path (a graph of several pieces, one it cannot draw
// into) fails the selection: its draws would otherwise land on the screen.
int SelectTargets(int screen, int previous) {
  int result3D = 0;
  if (HasDevice3D()) {
    Direct3DState.targetUnusable = 0;
    result3D = SetRenderTarget3D(screen);
  }
  const int result2D = SelectDrawTarget(screen, previous);
  if (result3D != 0 && !Direct3DState.targetUnusable) return -1;
  return result2D;
}

}  // namespace

int ChangeDrawArea(int left, int top, int right, int bottom) {
  GraphicsStateRecord& s = GraphicsState;
  if (s.inactive) return 0;
  GetSystemRecord().requestedDrawArea = RECT{left, top, right, bottom};
  int limitX, limitY;
  if (!DrawScreenSize(s.drawScreen, &limitX, &limitY)) return 0;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  if (s.drawScreen == kFrontScreen) CutToDesktop(&left, &top, &limitX, &limitY);
  s.drawArea = {std::clamp(left, 0, limitX), std::clamp(top, 0, limitY), std::clamp(right, 0, limitX),
                std::clamp(bottom, 0, limitY)};
  s.drawAreaF[0] = static_cast<float>(s.drawArea.left);
  s.drawAreaF[1] = static_cast<float>(s.drawArea.top);
  s.drawAreaF[2] = static_cast<float>(s.drawArea.right);
  s.drawAreaF[3] = static_cast<float>(s.drawArea.bottom);
  s.drawAreaEmpty = s.drawArea.left == s.drawArea.right || s.drawArea.top == s.drawArea.bottom ? 1 : 0;
  if (!s.drawAreaEmpty && HasDevice3D()) SetViewportToDrawArea();
  return 0;
}

int SelectDrawScreen(int screen) {
  GraphicsStateRecord& s = GraphicsState;
  if (!GraphicsStarted) return -1;
  if (s.inactive) return 0;
  WaitWhileInactive();
  const MaskOffScope maskOff;
  if (screen >= 0 && LookupGraph(screen) == nullptr) return -1;
  const int previous = s.drawScreen;
  s.drawScreen = screen;
  s.screenArea = ScreenAreaFor(screen);
  if (SelectTargets(screen, previous) != 0) {
    s.drawScreen = previous;
    s.screenArea = ScreenAreaFor(previous);
    SelectTargets(previous, previous);
    return -1;
  }
  int width, height;
  DrawScreenSize(screen, &width, &height);
  const bool sameSize = width == s.drawScreenWidth && height == s.drawScreenHeight;
  s.drawScreenWidth = width;
  s.drawScreenHeight = height;
  if (!sameSize) {
    ChangeDrawArea(0, 0, width, height);
  } else if (!s.drawAreaEmpty && HasDevice3D()) {
    // A new render target comes with a viewport over all of it.
    SetViewportToDrawArea();
  }
  SetDefaultCamera(width, height);
  return 0;
}

void RefreshScreenArea() { GraphicsState.screenArea = ScreenAreaFor(GraphicsState.drawScreen); }

void NormalizeRect(IntRect* rect) {
  if (rect->right < rect->left) std::swap(rect->left, rect->right);
  if (rect->bottom < rect->top) std::swap(rect->top, rect->bottom);
}

void GetRectSize(const IntRect& rect, int* width, int* height) {
  if (width) *width = static_cast<int>(int64_t{rect.right} - rect.left);
  if (height) *height = static_cast<int>(int64_t{rect.bottom} - rect.top);
}
