/*
 * Carries the steps that textured draws share, from the device check to the queued triangles. A
 * draw calls CheckDevice3D, then StartTexturedDraw3D, then BindPiece3D before the vertices of each
 * piece, and FinishDraw3D last. The order matters because binding settles the texture and blend
 * states, and queueing reads the vertex type from the record.
 */
#include "engine/graphics/direct3d/draw3d_quads.h"

#include "engine/graphics/direct3d/blend_states3d.h"
#include "engine/graphics/direct3d/device3d_record.h"
#include "engine/graphics/direct3d/render_state3d.h"

int CheckDevice3D(Device3DRecord** record) {
  Device3DRecord* current = UsableCurrentDevice3DRecord();
  if (current == nullptr) return -1;
  // An unusable target ends the draw as a success with nothing drawn; the record pointer is set
  // only when the draw goes on.
  if (Direct3DState.targetUnusable) return 0;
  *record = current;
  return kDraw3DGoesOn;
}

int StartTexturedDraw3D(const GraphRecord& graph, int flags) {
  BeginSceneOnce();
  const Surface3DRecord* first = graph.pieceCount > 0 ? LookupSurface3D(graph.pieces[0]) : nullptr;
  if (first == nullptr) return -1;
  // The first piece stands for the whole graph when the draw state is chosen.
  ApplyDrawState3D(first, flags);
  return kDraw3DGoesOn;
}

IDirectDrawSurface7* ImageTexture3D(const ImageRecord& image) {
  return image.surface != nullptr ? image.surface->surface.Get() : nullptr;
}

const Surface3DRecord* BindPiece3D(int handle, const ImageRecord** image) {
  Device3DRecord* current = UsableCurrentDevice3DRecord();
  const Surface3DRecord* piece = LookupSurface3D(handle);
  if (current == nullptr || piece == nullptr) return nullptr;
  *image = LookupImageRecord(piece->image);
  if (*image == nullptr) return nullptr;
  Device3DRecord& record = *current;
  const int index = Device3DRecordIndex(record);
  IDirectDrawSurface7* texture = ImageTexture3D(**image);
  if (texture != record.texture) SetTexture3D(index, texture);
  // Tested after the texture is set, so a change marked by that step is applied before this piece
  // is drawn.
  if (record.stagesDirty || record.textureChanged) ApplyBlendStates3D(index);
  return piece;
}

void QueueTriangles3D(Device3DRecord& record, const QuadCorner3D c[6]) {
  const int type = record.pendingVertexType;
  if (type != 1 && type != 2) return;
  void* room = QueueVertices3D(record, D3DPT_TRIANGLELIST, 6);
  if (room == nullptr) return;
  const float z = DrawZ3D();
  const uint32_t colour = Direct3DState.vertexColor;
  if (type == 1) {
    auto* v = static_cast<TextureVertex*>(room);
    for (int i = 0; i < 6; ++i) {
      v[i].x = c[i].x;
      v[i].y = c[i].y;
      v[i].z = z;
      v[i].u = c[i].u;
      v[i].v = c[i].v;
    }
    // Only the first vertex of each triangle gets the colour, which is enough under flat shading.
    // The rhw values are not written here either, so the buffer must already hold them.
    v[0].diffuse = v[3].diffuse = colour;
    return;
  }
  auto* v = static_cast<BlendVertex3D*>(room);
  const float bw = Direct3DState.blendGraphInverseWidth, bh = Direct3DState.blendGraphInverseHeight;
  for (int i = 0; i < 6; ++i) {
    v[i].x = c[i].x;
    v[i].y = c[i].y;
    v[i].z = z;
    v[i].u0 = c[i].graphX * bw;
    v[i].v0 = c[i].graphY * bh;
    v[i].u1 = c[i].u;
    v[i].v1 = c[i].v;
  }
  v[0].diffuse = v[3].diffuse = colour;
}

void QueueQuad3D(Device3DRecord& record, const QuadCorner3D c[4]) {
  // Corners 1 and 2 are shared, and both triangles wind the same way.
  const QuadCorner3D six[6] = {c[0], c[1], c[2], c[3], c[2], c[1]};
  QueueTriangles3D(record, six);
}

void FinishDraw3D() {
  if (Direct3DState.endSceneAfterDraw) EndSceneOnDevice(Direct3DState.currentDevice);
}
