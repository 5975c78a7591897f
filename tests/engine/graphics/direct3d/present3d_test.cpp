// Presenting a frame draws the Direct3D work still batched first.
#include "engine/graphics/direct3d/device3d.h"
#include "engine/graphics/direct3d/render_state3d.h"
#include "tests/engine/graphics/direct3d/device3d_fixture.h"
#include "tests/engine/graphics/display/display_fixture.h"

namespace {

// Queues a white quad over the whole back surface in the device record's vertex batch and leaves
// it undrawn, with the scene open, when PresentFrame is called. The lit pixels of the presented
// frame then show whether the batch was flushed in time. The test runs once in a window and once
// full screen.
class Present3D : public DisplayTest, public ::testing::WithParamInterface<bool> {
protected:
  void TearDown() override {
    // d3d_ is still null if a test stopped before StartDevice obtained the interface. Devices go
    // before the interface, and the display goes last.
    if (d3d_) {
      DeleteAllDevices3D();
      Direct3DState.object = nullptr;
      d3d_->Release();
    }
    DisplayTest::TearDown();
  }
  // A device on the back surface as the current record.
  void StartDevice() {
    IDirectDrawSurface7* back = GetBackSurface();
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(GetDirectDrawObject()->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&d3d_)), DD_OK);
    ASSERT_EQ(StartDevice3DOn(d3d_, back), 0);
    SetViewport3D(0, D3DVIEWPORT7{0, 0, 640, 480, 0.0f, 1.0f});
  }

  IDirect3D7* d3d_ = nullptr;
};

TEST_P(Present3D, TheBatchedQuadIsInThePresentedFrame) {
  ASSERT_EQ(Start(DrawPath::DirectDraw, GetParam(), 32), 0);
  StartDevice();
  ChangeVSyncWait(0);
  // Zeroed, so the fill colour is 0 and any lit pixel must come from the quad.
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  GetBackSurface()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  ApplyTextureDrawState3D(nullptr, nullptr, 0);
  BeginSceneOnce();
  Device3DRecord& record = Direct3DState.devices[0];
  auto* v = static_cast<PlainVertex3D*>(QueueVertices3D(record, D3DPT_TRIANGLELIST, 6));
  ASSERT_NE(v, nullptr);
  // Direct3D 7 has pixel centres at whole coordinates, so edges at -0.5 and 639.5 cover pixels 0
  // to 639.
  const float corners[6][2] = {{-0.5f, -0.5f},  {639.5f, -0.5f},  {-0.5f, 479.5f},
                               {639.5f, -0.5f}, {639.5f, 479.5f}, {-0.5f, 479.5f}};
  for (int i = 0; i < 6; ++i) v[i] = {corners[i][0], corners[i][1], 0, 1, 0xFFFFFFFFu};
  ResetPresentedFrames();
  ASSERT_EQ(PresentFrame(), 0);
  EXPECT_EQ(record.pendingCount, 0);
  EXPECT_EQ(record.sceneOpen, 0);
  EXPECT_EQ(PresentedLitPixels(), 640 * 480);
}

INSTANTIATE_TEST_SUITE_P(WindowAndFullScreen, Present3D, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Window" : "FullScreen"; });

}  // namespace
