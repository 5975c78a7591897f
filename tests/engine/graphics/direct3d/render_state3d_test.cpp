// The device record's cached setters, its vertex batch and scene bracket,
// and the translation of the draw state into device state.
#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/core/library/system_record.h"
#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/surface3d.h"
#include "engine/graphics/draw/draw_state.h"
#include "engine/graphics/graphs/graph_record.h"
#include "engine/graphics/images/image_record.h"
#include "tests/engine/graphics/direct3d/device3d_fixture.h"
#include "tests/platform/display/surface_pixel.h"

#include <functional>

namespace {

using Kind = Direct3DCall::Kind;

// Drives the Direct3D layer through its global records and checks three views of the result: the
// calls recorded on their way to the device, the values cached in the device record, and the state
// read back from the device. Recording is usually switched on only after the set-up, so the list
// holds just the calls of the step under test. Draws are queued as vertices and reach the device
// when a state change, a full buffer, a scene end or an explicit flush forces them out. Later
// tests, on DrawTargets3D, add real graphs and the selection of the draw screen.
class RenderState3D : public Device3DTest {};

// Asks the device rather than the record, so a viewport that was cached but never sent would fail
// here.
void ExpectViewport(IDirect3DDevice7* device, DWORD x, DWORD y, DWORD width, DWORD height) {
  D3DVIEWPORT7 viewport{};
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.dwX, x);
  EXPECT_EQ(viewport.dwY, y);
  EXPECT_EQ(viewport.dwWidth, width);
  EXPECT_EQ(viewport.dwHeight, height);
  EXPECT_EQ(viewport.dvMaxZ, 1.0f);
}

// One setter call and what the device must receive for it. value is the engine's argument and sent
// the translated device value; they can differ, as cull mode 5 becomes D3DCULL_CCW.
struct RenderStateCase {
  const char* name;
  std::function<int(int value)> set;
  int value;
  D3DRENDERSTATETYPE state;
  DWORD sent;
};

TEST_F(RenderState3D, ASetterSendsAChangedValueOnceAndTheSameValueNever) {
  StartDevice(32);
  // Each value must differ from the one cached at that point, or the first call would send
  // nothing. The two depth rows depend on their order: 0 and then 2 both become D3DZB_FALSE, yet
  // the 2 is still sent, so the cache compares the argument and not its translation.
  const RenderStateCase cases[] = {
      {"perspective", [](int v) { return SetTexturePerspective3D(0, v); }, 1, D3DRENDERSTATE_TEXTUREPERSPECTIVE, 1},
      {"colour key", [](int v) { return SetColorKeyEnable3D(0, v); }, 1, D3DRENDERSTATE_COLORKEYENABLE, 1},
      {"z enable off", [](int v) { return SetZEnable3D(0, v); }, 0, D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
      {"z enable other than 1", [](int v) { return SetZEnable3D(0, v); }, 2, D3DRENDERSTATE_ZENABLE, D3DZB_FALSE},
      {"z write", [](int v) { return SetZWriteEnable3D(0, v); }, 1, D3DRENDERSTATE_ZWRITEENABLE, 1},
      {"z func", [](int v) { return SetZFunc3D(0, v); }, D3DCMP_GREATER, D3DRENDERSTATE_ZFUNC, D3DCMP_GREATER},
      {"cull", [](int v) { return SetCullMode3D(0, v); }, 5, D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
      {"shade", [](int v) { return SetShadeMode3D(0, v); }, D3DSHADE_GOURAUD, D3DRENDERSTATE_SHADEMODE,
       D3DSHADE_GOURAUD},
  };
  for (const RenderStateCase& c : cases) {
    // Recording goes off at the end of a case and on again here, which gives each case an empty
    // list; the expected count of one relies on it.
    RecordDirect3DCalls(true);
    EXPECT_EQ(c.set(c.value), 0) << c.name;
    // The repeated value still reports success but must add no second call to the list.
    EXPECT_EQ(c.set(c.value), 0) << c.name;
    const auto sent = CallsOf(Kind::SetRenderState);
    ASSERT_EQ(sent.size(), 1u) << c.name;
    EXPECT_EQ(sent[0].state, c.state) << c.name;
    EXPECT_EQ(sent[0].value, c.sent) << c.name;
    DWORD onDevice = 0;
    device_->GetRenderState(c.state, &onDevice);
    EXPECT_EQ(onDevice, c.sent) << c.name;
    RecordDirect3DCalls(false);
  }
}

TEST_F(RenderState3D, EveryOperationRefusesWithoutTheObjectOrARecordInUse) {
  StartDevice(32);
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) Direct3DState.object = nullptr;
    // The second pass puts the object back first, so that the unused record alone is the reason
    // for refusing.
    if (pass == 1) Direct3DState.object = d3d_, Record().inUse = 0;
    RecordDirect3DCalls(true);
    EXPECT_EQ(SetZFunc3D(0, 1), -1);
    EXPECT_EQ(SetTexture3D(0, nullptr), -1);
    EXPECT_EQ(SetViewport3D(0, D3DVIEWPORT7{0, 0, 4, 4, 0, 1}), -1);
    EXPECT_EQ(FlushVertexBatch(0), -1);
    EXPECT_EQ(ApplyBlendStates3D(0), -1);
    // Unlike the setters above, a change of target without a usable device reports success and
    // sends nothing.
    EXPECT_EQ(SetRenderTarget3D(kBackScreen), 0);
    // Called by the 2D paths whatever the device: quietly nothing.
    EXPECT_EQ(FlushCurrentVertexBatch(), 0);
    EXPECT_EQ(EndSceneCurrentDevice(), 0);
    EXPECT_TRUE(RecordedDirect3DCalls().empty()) << pass;
    RecordDirect3DCalls(false);
  }
  Record().inUse = 1;
}

TEST_F(RenderState3D, TheFilterGoesToEveryActiveStageAndOtherValuesAreRefused) {
  StartDevice(32);
  Record().stageCount = 3;
  RecordDirect3DCalls(true);
  // A refused value must leave the cached mode alone; otherwise the following call with 1 could be
  // judged against a value the device never got.
  EXPECT_EQ(SetTextureFilter3D(0, 2), -1);
  EXPECT_EQ(Record().filterMode, 0);
  EXPECT_EQ(SetTextureFilter3D(0, 1), 0);
  EXPECT_EQ(SetTextureFilter3D(0, 1), 0);
  const auto sent = CallsOf(Kind::SetTextureStageState);
  // Three stages with a magnifying and a minifying filter each make 6 calls, and the repeated call
  // adds none. Stage 1, for example, owns entries 2 and 3.
  ASSERT_EQ(sent.size(), 6u);
  for (DWORD stage = 0; stage < 3; ++stage) {
    EXPECT_EQ(sent[stage * 2].stage, stage);
    EXPECT_EQ(sent[stage * 2].state, D3DTSS_MAGFILTER);
    EXPECT_EQ(sent[stage * 2].value, D3DTFG_LINEAR);
    EXPECT_EQ(sent[stage * 2 + 1].state, D3DTSS_MINFILTER);
    EXPECT_EQ(sent[stage * 2 + 1].value, D3DTFN_LINEAR);
  }
}

TEST_F(RenderState3D, AViewportIsComparedByItsRectangleAndEndsTheSceneFirst) {
  StartDevice(32, 16, 16);
  ASSERT_EQ(SetViewport3D(0, D3DVIEWPORT7{1, 2, 8, 8, 0, 1}), 0);
  RecordDirect3DCalls(true);
  // Only the depth range differs from the viewport in force, so this counts as unchanged: the call
  // succeeds and the new range is not sent.
  EXPECT_EQ(SetViewport3D(0, D3DVIEWPORT7{1, 2, 8, 8, 0.5f, 0.7f}), 0);
  EXPECT_TRUE(RecordedDirect3DCalls().empty());
  // The open scene makes the next change of viewport close it before SetViewport goes out. Nothing
  // is batched, so no draw appears between the two.
  BeginSceneOnce();
  EXPECT_EQ(SetViewport3D(0, D3DVIEWPORT7{2, 2, 8, 8, 0, 1}), 0);
  const auto calls = RecordedDirect3DCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].kind, Kind::BeginScene);
  EXPECT_EQ(calls[1].kind, Kind::EndScene);
  EXPECT_EQ(calls[2].kind, Kind::SetViewport);
  EXPECT_EQ(Record().sceneOpen, 0);
  // Outside the target: refused, logged, the old viewport kept.
  EXPECT_EQ(SetViewport3D(0, D3DVIEWPORT7{10, 10, 8, 8, 0, 1}), -1);
  EXPECT_EQ(Record().viewport.dwX, 2u);
}

TEST_F(RenderState3D, TheViewportFollowsTheRectangleAndTheScreenArea) {
  StartDevice(32, 16, 16);
  GraphicsState.screenArea = IntRect{3, 4, 0, 0};
  // Left and right are both 1, so the width is 0 and the rectangle is refused.
  EXPECT_EQ(SetViewportFromRect3D(1, 1, 1, 5), -1);
  // The area's origin is added to the corner, giving 3 + 1 = 4 and 4 + 2 = 6. The size is the
  // difference of the corners, 6 - 1 = 5 by 8 - 2 = 6, so right and bottom are exclusive.
  EXPECT_EQ(SetViewportFromRect3D(1, 2, 6, 8), 0);
  ExpectViewport(device_, 4, 6, 5, 6);
  // While Direct3D cannot draw into the target the viewport is left alone.
  Direct3DState.targetUnusable = 1;
  EXPECT_EQ(SetViewportFromRect3D(0, 0, 2, 2), 0);
  EXPECT_EQ(Record().viewport.dwWidth, 5u);
  Direct3DState.targetUnusable = 0;
}

TEST_F(RenderState3D, QuadsUnderTheSameStatesShareOneDrawAndAnotherTextureFlushesThem) {
  StartDevice(32);
  IDirectDrawSurface7* first = Texture(32, 0, 0xFF0000, 0xFF00, 0xFF, {0x112233, 0x112233});
  IDirectDrawSurface7* second = Texture(32, 0, 0xFF0000, 0xFF00, 0xFF, {0x445566, 0x445566});
  // The second value is the alpha channel and the fifth the alpha test, as in the format built
  // from DrawStateCase below. Both are 0 here, so the states stay the same and only the texture
  // can break the batch.
  const GraphFormatBytes plain{1, 0, 0, 0, 0, 32, 0, 0};
  RecordDirect3DCalls(true);
  for (IDirectDrawSurface7* texture : {first, first, second}) {
    ApplyTextureDrawState3D(texture, &plain, 0);
    QueueQuad(0, 0, 4, 4, 0xFFFFFFFF);
  }
  auto draws = CallsOf(Kind::DrawPrimitive);
  // Two quads of 6 vertices under the first texture make one draw of 12. It goes out when the
  // second texture is applied, while the third quad is still waiting.
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].count, 12u);
  EXPECT_EQ(draws[0].value, 0x144u);
  FlushCurrentVertexBatch();
  draws = CallsOf(Kind::DrawPrimitive);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].count, 6u);
  // All three quads cover the same place, so this pixel shows the second texture only if that
  // texture was bound when the last batch was drawn. The mask drops the top byte.
  EXPECT_EQ(TargetPixel(1, 1) & 0xFFFFFF, 0x445566u);
  EXPECT_EQ(Record().pendingCount, 0);
}

TEST_F(RenderState3D, ABatchNeverExceedsItsBufferAndAnotherPrimitiveFlushesIt) {
  StartDevice(32);
  for (int type = 0; type < kVertexTypes; ++type) {
    Device3DRecord& r = Record();
    // The vertex type is switched by hand, so the cursor has to move to the start of that type's
    // buffer along with it.
    r.pendingVertexType = type;
    r.batchCursor = r.buffers[type];
    RecordDirect3DCalls(true);
    const int capacity = kVertexCapacities[type];
    // This leaves room for 3 more vertices. The next request for 6 does not fit, so the waiting
    // capacity - 3 are drawn first.
    ASSERT_NE(QueueVertices3D(r, D3DPT_TRIANGLELIST, capacity - 3), nullptr);
    uint8_t* next = static_cast<uint8_t*>(QueueVertices3D(r, D3DPT_TRIANGLELIST, 6));
    EXPECT_EQ(next, r.buffers[type]) << type;  // flushed first: written at the start
    // More than a whole buffer can never fit, even after a flush, so the caller gets null and must
    // not write.
    EXPECT_EQ(QueueVertices3D(r, D3DPT_TRIANGLELIST, capacity + 1), nullptr) << type;
    // One draw call takes a single primitive type, so the 6 triangle vertices have to go out
    // before the lines. The 2 line vertices then start the buffer again, which puts the cursor 2
    // vertex sizes in.
    QueueVertices3D(r, D3DPT_LINELIST, 2);
    const auto draws = CallsOf(Kind::DrawPrimitive);
    ASSERT_EQ(draws.size(), 2u) << type;
    EXPECT_EQ(draws[0].count, DWORD(capacity - 3));
    EXPECT_EQ(draws[1].count, 6u);
    EXPECT_EQ(draws[1].state, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draws[0].value, kVertexFormats[type]);
    EXPECT_EQ(r.pendingCount, 2);
    EXPECT_EQ(r.pendingPrimitive, D3DPT_LINELIST);
    EXPECT_EQ(r.batchCursor, r.buffers[type] + 2 * kVertexSizes[type]);
    // Drops the two line vertices, so the next vertex type starts with an empty batch.
    r.pendingCount = 0;
    RecordDirect3DCalls(false);
  }
}

TEST_F(RenderState3D, ADroppedBatchDrawsNothingAndTheSceneEndFlushesTheRest) {
  StartDevice(32);
  Record().pendingVertexType = 0;
  Record().batchCursor = Record().buffers[0];
  RecordDirect3DCalls(true);
  Record().skipDrawing = 1;
  QueueQuad(0, 0, 2, 2, 0xFFFFFFFF);
  // Dropping still counts as success and rewinds the cursor, so the discarded vertices cannot turn
  // up in a later draw.
  EXPECT_EQ(FlushVertexBatch(0), 0);
  EXPECT_TRUE(CallsOf(Kind::DrawPrimitive).empty());
  EXPECT_EQ(Record().batchCursor, Record().buffers[0]);
  Record().skipDrawing = 0;
  GetSystemRecord().window.endRequest = 1;  // the end drops the batch too
  QueueQuad(0, 0, 2, 2, 0xFFFFFFFF);
  FlushCurrentVertexBatch();
  EXPECT_TRUE(CallsOf(Kind::DrawPrimitive).empty());
  GetSystemRecord().window.endRequest = 0;
  QueueQuad(0, 0, 2, 2, 0xFFFFFFFF);
  // The flush has to come before EndScene, because Direct3D 7 expects draws inside the scene
  // bracket. The second call finds the scene closed and sends nothing.
  EXPECT_EQ(EndSceneCurrentDevice(), 0);
  EXPECT_EQ(EndSceneCurrentDevice(), 0);
  const auto calls = RecordedDirect3DCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, Kind::DrawPrimitive);
  EXPECT_EQ(calls[1].kind, Kind::EndScene);
  EXPECT_EQ(BeginSceneOnce(), 0);
  EXPECT_EQ(BeginSceneOnce(), 0);
  EXPECT_EQ(CallsOf(Kind::BeginScene).size(), 1u);
}

TEST_F(RenderState3D, ResettingTheCacheSendsEveryCachedValueAgain) {
  StartDevice(32);
  Record().stageCount = 1;
  SetTextureFilter3D(0, 1);
  SetZFunc3D(0, D3DCMP_GREATER);
  SetCullMode3D(0, 1);
  // The device forgets behind the cache's back.
  device_->SetRenderState(D3DRENDERSTATE_ZFUNC, D3DCMP_ALWAYS);
  device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE);
  device_->SetRenderState(D3DRENDERSTATE_ALPHABLENDENABLE, 1);
  device_->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTFG_POINT);
  device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADD);
  EXPECT_EQ(ResetRenderStateCache(0), 0);
  EXPECT_EQ(Record().force, 0);
  const struct {
    D3DRENDERSTATETYPE state;
    DWORD value;
  } expected[] = {
      {D3DRENDERSTATE_ZFUNC, D3DCMP_GREATER}, {D3DRENDERSTATE_CULLMODE, D3DCULL_CCW},
      {D3DRENDERSTATE_ALPHABLENDENABLE, 0},   {D3DRENDERSTATE_DITHERENABLE, 0},
      {D3DRENDERSTATE_LIGHTING, 0},           {D3DRENDERSTATE_COLORKEYENABLE, 0},
  };
  for (const auto& e : expected) {
    // Starts at a value no row expects, so a failed read cannot pass for one of the expected
    // zeros.
    DWORD value = 99;
    device_->GetRenderState(e.state, &value);
    EXPECT_EQ(value, e.value) << e.state;
  }
  DWORD value = 0;
  device_->GetTextureStageState(0, D3DTSS_MAGFILTER, &value);
  EXPECT_EQ(value, D3DTFG_LINEAR);
  device_->GetTextureStageState(0, D3DTSS_COLOROP, &value);
  EXPECT_EQ(value, DWORD(Record().stages[0].colorOp));
  // Texture coordinate set for stages 0 to 3. All four are checked although stageCount is 1, since
  // the reset also covers the inactive stages.
  const DWORD coordinateSets[] = {0, 1, 1, 0};
  for (DWORD stage = 0; stage < 4; ++stage) {
    device_->GetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, &value);
    EXPECT_EQ(value, coordinateSets[stage]);
    device_->GetTextureStageState(stage, D3DTSS_ADDRESSU, &value);
    EXPECT_EQ(value, D3DTADDRESS_CLAMP);
  }
}

// The image's format and the draw's settings come first; the last three fields are the flags
// expected in the device record.
struct DrawStateCase {
  const char* name;
  uint8_t alphaChannel, alphaTest;
  int flags, blendMode, filter;
  int textureAlpha, alphaTestFlag, colorKey;
};

TEST_F(RenderState3D, TheImageAndTheDrawChooseAlphaBlendAlphaTestOrColourKey) {
  StartDevice(32);
  IDirectDrawSurface7* texture = Texture(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF, {0});
  // An opaque draw switches all three off. A transparent one uses the colour key for a plain
  // image, texture alpha for an alpha image and the alpha test for an alpha-test image. Blend mode
  // 1 or the linear filter moves an alpha-test image to texture alpha, because both need graded
  // alpha; mode 8 does not, and flags 3, which asks for exact pixels, cancels the effect of the
  // filter.
  const DrawStateCase cases[] = {
      {"plain, opaque draw", 0, 0, 0, 0, 0, 0, 0, 0},
      {"plain, transparent draw", 0, 0, 1, 0, 0, 0, 0, 1},
      {"alpha image", 1, 0, 1, 0, 0, 1, 0, 0},
      {"alpha-test image", 0, 1, 1, 0, 0, 0, 1, 0},
      {"alpha-test image, mode 8", 0, 1, 1, 8, 0, 0, 1, 0},
      {"alpha-test image, blended", 0, 1, 1, 1, 0, 1, 0, 0},
      {"alpha-test image, linear filter", 0, 1, 1, 0, 1, 1, 0, 0},
      {"alpha-test image, linear filter, exact pixels", 0, 1, 3, 0, 1, 0, 1, 0},
      {"alpha image, opaque draw", 1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const DrawStateCase& c : cases) {
    GraphicsState.blendMode = c.blendMode;
    GraphicsState.filterMode = c.filter;
    const GraphFormatBytes format{1, c.alphaChannel, 0, 0, c.alphaTest, 32, 0, 0};
    EXPECT_EQ(ApplyTextureDrawState3D(texture, &format, c.flags), 0);
    EXPECT_EQ(Record().textureAlphaFlag, c.textureAlpha) << c.name;
    EXPECT_EQ(Record().alphaTestFlag, c.alphaTestFlag) << c.name;
    EXPECT_EQ(Record().colorKeyEnable, c.colorKey) << c.name;
    // Applying the draw state must also settle the texture stages, leaving nothing marked for
    // later.
    EXPECT_EQ(Record().stagesDirty, 0) << c.name;
  }
}

TEST_F(RenderState3D, DepthIsSwitchedOffOnceForDrawsWithoutIt) {
  StartDevice(32);
  // With both settings on, a draw that asks for depth also turns on depth writing.
  GraphicsState.settings3D[0] = 1;
  GraphicsState.settings3D[1] = 1;
  ApplyTextureDrawState3D(nullptr, nullptr, kDraw3DDepth);
  EXPECT_EQ(Record().zWriteEnable, 1);
  RecordDirect3DCalls(true);
  // The first draw without depth sends ZENABLE off and the second sends nothing. The write state
  // can stay as it is, since Direct3D writes no depth while ZENABLE is off.
  ApplyTextureDrawState3D(nullptr, nullptr, 0);
  ApplyTextureDrawState3D(nullptr, nullptr, 0);
  const auto sent = CallsOf(Kind::SetRenderState);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].state, D3DRENDERSTATE_ZENABLE);
  EXPECT_EQ(sent[0].value, D3DZB_FALSE);
}

TEST_F(RenderState3D, TheVertexColourCarriesTheParameterOnlyWhenBlending) {
  // The graphics start leaves an opaque white vertex colour.
  EXPECT_EQ(Direct3DState.vertexColor, 0xFFFFFFFFu);
  // The top byte is the blend parameter under modes 1 and 2, so 128 gives 0x80, and 0xFF under
  // mode 0, where the 7 in the last row is ignored. The lower three bytes are the bright colour.
  const struct {
    int mode, param;
    uint32_t bright, expected;
  } cases[] = {
      {0, 128, 0xFFFFFF, 0xFFFFFFFFu},
      {1, 128, 0xFFFFFF, 0x80FFFFFFu},
      {2, 0, 0x102030, 0x00102030u},
      {0, 7, 0x102030, 0xFF102030u},
  };
  for (const auto& c : cases) {
    GraphicsState.blendMode = c.mode;
    GraphicsState.blendParam = c.param;
    GraphicsState.brightColor = c.bright;
    UpdateDiffuseColor3D();
    EXPECT_EQ(Direct3DState.vertexColor, c.expected) << c.mode << " " << c.param;
  }
  // The parameter is limited to 255, as 300 would not fit the top byte. Both setters refresh the
  // vertex colour themselves, with no call to UpdateDiffuseColor3D.
  SetBlendModeAndParam(1, 300);
  EXPECT_EQ(Direct3DState.vertexColor >> 24, 255u);
  SetBrightColor(1, 2, 3);
  EXPECT_EQ(Direct3DState.vertexColor, 0xFF010203u);
}

// Every test here starts with the graphs ready and the back screen selected, so a refused or
// undone selection has a known screen to return to.
class DrawTargets3D : public Device3DTest {
protected:
  void SetUp() override {
    Device3DTest::SetUp();
    StartGraphsDevice();
    ASSERT_EQ(SelectDrawScreen(kBackScreen), 0);
  }
};

TEST_F(DrawTargets3D, AGraphOfSeveralPiecesIsRefusedAndThePreviousScreenStays) {
  const int graph = CreateBlankGraph(640, 480, 0);
  ASSERT_GE(graph, 0);
  // Checks the premise: a device renders into one surface at a time, so a graph split over several
  // cannot be a target.
  ASSERT_GT(LookupGraph(graph)->pieceCount, 1);
  EXPECT_EQ(SelectDrawScreen(graph), -1);
  EXPECT_EQ(QueryDrawScreen(), kBackScreen);
  EXPECT_EQ(Record().currentTarget, nullptr);
  EXPECT_EQ(Direct3DState.targetUnusable, 0);
}

TEST_F(DrawTargets3D, AGraphHeldInSystemMemoryLeavesItsDrawsToThe2DPath) {
  GraphicsState.systemMemoryOption = 1;
  const int graph = CreateBlankGraph(32, 32, 1);
  ASSERT_GE(graph, 0);
  // The selection itself succeeds; targetUnusable is what keeps Direct3D away from the graph, and
  // selecting the back screen clears it again.
  EXPECT_EQ(SelectDrawScreen(graph), 0);
  EXPECT_EQ(QueryDrawScreen(), graph);
  EXPECT_EQ(Direct3DState.targetUnusable, 1);
  EXPECT_EQ(SelectDrawScreen(kBackScreen), 0);
  EXPECT_EQ(Direct3DState.targetUnusable, 0);
}

TEST_F(DrawTargets3D, ChangingTheTargetEndsTheSceneAndUnbindsTheDrawTexture) {
  IDirectDrawSurface7* texture = Texture(32, 0, 0xFF0000, 0xFF00, 0xFF, {0x123456});
  const GraphFormatBytes plain{1, 0, 0, 0, 0, 32, 0, 0};
  ApplyTextureDrawState3D(texture, &plain, 0);
  BeginSceneOnce();
  QueueQuad(0, 0, 2, 2, 0xFFFFFFFF);
  RecordDirect3DCalls(true);
  // The waiting quad belongs to the old target, so it is drawn and the scene closed before the
  // change.
  EXPECT_EQ(SetRenderTarget3D(kBackScreen), 0);
  const auto calls = RecordedDirect3DCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, Kind::DrawPrimitive);
  EXPECT_EQ(calls[1].kind, Kind::EndScene);
  // No SetTexture was recorded, so the texture is dropped in the record alone. The raised flags
  // leave the rebinding to the next ApplyTextureDrawState3D.
  EXPECT_EQ(Record().texture, nullptr);
  EXPECT_EQ(Record().textureChanged, 1);
  EXPECT_EQ(Record().stagesDirty, 1);
  EXPECT_EQ(Direct3DState.endSceneAfterDraw, 0);
}

TEST_F(DrawTargets3D, TheDrawAreaAndTheCameraReachTheDevice) {
  ChangeDrawArea(2, 3, 10, 12);
  // The area's corners become a size: 10 - 2 = 8 and 12 - 3 = 9.
  ExpectViewport(device_, 2, 3, 8, 9);
  Matrix4 world{};
  // Every element is different, so a transposed copy would show: [2][1] holds 10, while [1][2]
  // holds 7.
  for (int i = 0; i < 16; ++i) world.m[i / 4][i % 4] = float(i + 1);
  StoreWorldMatrix(world);
  D3DMATRIX sent{};
  device_->GetTransform(D3DTRANSFORMSTATE_WORLD, &sent);
  EXPECT_EQ(sent.m[2][1], 10.0f);
  EXPECT_EQ(sent.m[3][3], 16.0f);
}

TEST_F(DrawTargets3D, AnotherTextureUnderTheSameStatesOnlyRebindsTheImageStage) {
  IDirectDrawSurface7* graph = Texture(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF, {0xFF000000u});
  IDirectDrawSurface7* first = Texture(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF, {0xFF112233u});
  IDirectDrawSurface7* second = Texture(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF, {0xFF445566u});
  const GraphFormatBytes alpha{1, 1, 0, 0, 0, 32, 0, 0};
  SetBlendGraphTexture3D(0, 100, graph, 0);
  ApplyTextureDrawState3D(first, &alpha, kDraw3DTransparent);
  // The first apply has already sent the full stage set-up for the blend graph. From here on, only
  // real differences may reach the device.
  RecordDirect3DCalls(true);
  ApplyTextureDrawState3D(first, &alpha, kDraw3DTransparent);
  EXPECT_TRUE(RecordedDirect3DCalls().empty());
  ApplyTextureDrawState3D(second, &alpha, kDraw3DTransparent);
  const auto calls = RecordedDirect3DCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, Kind::SetTexture);
  EXPECT_EQ(calls[0].stage, 2u);  // texture alpha: the image on stage 2
  EXPECT_EQ(calls[0].surface, second);
}

TEST_F(DrawTargets3D, AnotherBlendModeSendsOnlyTheStatesThatDiffer) {
  IDirectDrawSurface7* texture = Texture(32, 0, 0xFF0000, 0xFF00, 0xFF, {0x123456});
  const GraphFormatBytes plain{1, 0, 0, 0, 0, 32, 0, 0};
  SetZEnable3D(0, 0);  // with depth on, the alpha test would follow it
  GraphicsState.blendMode = 1;
  ApplyTextureDrawState3D(texture, &plain, 0);
  RecordDirect3DCalls(true);
  // Modes 1 and 2 differ on the device only in the destination factor, so resending any shared
  // state would raise the count above one.
  GraphicsState.blendMode = 2;
  ApplyTextureDrawState3D(texture, &plain, 0);
  const auto calls = RecordedDirect3DCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, Kind::SetRenderState);
  EXPECT_EQ(calls[0].state, D3DRENDERSTATE_DESTBLEND);
  EXPECT_EQ(calls[0].value, D3DBLEND_ONE);
}

TEST_F(DrawTargets3D, ABlendGraphReachesTheRecordAndLeavesItAgain) {
  const int graph = CreateBlankGraph(40, 20, 0);
  ASSERT_GE(graph, 0);
  const Surface3DRecord* piece = LookupSurface3D(LookupGraph(graph)->pieces[0]);
  const ImageRecord* image = LookupImageRecord(piece->image);
  // The border range of 300 is limited to 255, while the threshold of 100 is kept as given.
  EXPECT_EQ(SetBlendGraph(graph, 100, 300), 0);
  EXPECT_EQ(Record().blendGraphTexture, image->surface->surface.Get());
  EXPECT_EQ(Record().blendGraphThreshold, 100);
  EXPECT_EQ(Record().blendGraphBorderRange, 255);
  // The size kept is that of the image behind the piece, not the 40 by 20 asked for. The height is
  // stored inverted, so an image 32 high would give 0.03125.
  EXPECT_EQ(Direct3DState.blendGraphWidth, float(image->width));
  EXPECT_EQ(Direct3DState.blendGraphInverseHeight, 1.0f / image->height);
  // Cleared by hand, so the check below proves that removing the blend graph marks the stages
  // again.
  Record().stagesDirty = 0;
  // Graph -1 removes the texture but still stores the new threshold.
  EXPECT_EQ(SetBlendGraph(-1, 7, 8), 0);
  EXPECT_EQ(Record().blendGraphTexture, nullptr);
  EXPECT_EQ(Record().blendGraphThreshold, 7);
  EXPECT_EQ(Record().stagesDirty, 1);
  // Only a texture graph's first piece serves.
  GraphicsState.systemMemoryOption = 1;
  const int flat = CreateBlankGraph(8, 8, 1);
  EXPECT_EQ(ApplyBlendGraph3D(LookupGraph(flat), 10, 0), -1);
  EXPECT_EQ(Record().blendGraphTexture, nullptr);
}

TEST_F(DrawTargets3D, TheChosenFilterReachesTheActiveStages) {
  Record().stageCount = 2;
  RecordDirect3DCalls(true);
  EXPECT_EQ(ChooseDrawFilter(1), 0);
  EXPECT_EQ(ChooseDrawFilter(1), 0);
  // Two stages with two filters each make 4 calls; choosing the same filter again adds none.
  EXPECT_EQ(CallsOf(Kind::SetTextureStageState).size(), 4u);
  DWORD value = 0;
  device_->GetTextureStageState(1, D3DTSS_MINFILTER, &value);
  EXPECT_EQ(value, D3DTFN_LINEAR);
}

TEST_F(DrawTargets3D, ClearingATextureDrawScreenFillsItWithTheBackgroundAfterTheBatch) {
  // Must come before the graph is created, so that its image can be drawn to; drawValid is checked
  // below.
  SetCreateDrawableGraphs(1);
  const int graph = CreateBlankGraph(16, 8, 0);
  ASSERT_GE(graph, 0);
  const ImageRecord* image = LookupImageRecord(LookupSurface3D(LookupGraph(graph)->pieces[0])->image);
  ASSERT_TRUE(image->format.drawValid);
  IDirectDrawSurface7* surface = image->surface->surface.Get();
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  // White everywhere first, so zero pixels afterwards can only come from the clear.
  fx.dwFillColor = 0xFFFFFFFF;
  surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
  GraphicsState.drawScreen = graph;
  ApplyTextureDrawState3D(nullptr, nullptr, 0);
  BeginSceneOnce();
  QueueQuad(0, 0, 2, 2, 0xFFFFFFFF);
  RecordDirect3DCalls(true);
  EXPECT_EQ(ClearScreen3D(), 0);
  // The waiting quad is drawn before the fill, so it cannot land on the screen after it has been
  // cleared.
  EXPECT_EQ(CallsOf(Kind::DrawPrimitive).size(), 1u);
  EXPECT_EQ(Record().sceneOpen, 0);
  EXPECT_EQ(SurfacePixel(surface, 0, 0), 0u);
  // The last pixel of the image, not of the 16 by 8 graph, so the clear has to fill the whole
  // surface.
  EXPECT_EQ(SurfacePixel(surface, image->width - 1, image->height - 1), 0u);
  GraphicsState.drawScreen = kBackScreen;
}

}  // namespace
