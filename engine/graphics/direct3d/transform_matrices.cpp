// The 3D transforms of the draw state and their builders.
#include "engine/graphics/draw/draw_state.h"

#include "engine/graphics/direct3d/render_state3d.h"
#include "engine/graphics/display/screen_device.h"

#include <cmath>

namespace {

// A zero vector is left as it is, which avoids dividing by zero; a look-at view with eye equal to
// target therefore ends up with zero axes.
void Normalise(float v[3]) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

// out must not be a or b, because its first parts are written while the inputs are still being
// read.
void Cross(float out[3], const float a[3], const float b[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

void MakeIdentityMatrix(Matrix4* out) {
  *out = Matrix4{};
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
}

// Sums into a local matrix, so out may be one of the inputs, as CombineTransformMatrices relies
// on. With row vectors, a is applied first and b second.
void MultiplyMatrices(Matrix4* out, const Matrix4& a, const Matrix4& b) {
  Matrix4 r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  *out = r;
}

// The axes fill the columns and the move fills row 3. Eye (0,0,-5), target (0,0,0) and up (0,1,0)
// give z (0,0,1), x (1,0,0), y (0,1,0) and m[3][2] = 5, so the target lies at depth 5. An up
// parallel to the view line gives zero x and y axes.
void MakeLookAtViewMatrix(Matrix4* out, const float eye[3], const float target[3], const float up[3]) {
  float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  float x[3], y[3];
  Cross(x, up, z);
  Cross(y, z, x);
  Normalise(z);
  Normalise(x);
  Normalise(y);
  *out = Matrix4{};
  for (int row = 0; row < 3; ++row) {
    out->m[row][0] = x[row];
    out->m[row][1] = y[row];
    out->m[row][2] = z[row];
  }
  out->m[3][0] = -Dot(x, eye);
  out->m[3][1] = -Dot(y, eye);
  out->m[3][2] = -Dot(z, eye);
  out->m[3][3] = 1.0f;
}

int MakePerspectiveMatrix(Matrix4* out, float fov, float nearZ, float farZ) {
  const float sine = std::sin(fov / 2.0f);
  // Refused before out is touched, since both values are divisors below.
  if (std::fabs(farZ - nearZ) < 0.01f || std::fabs(sine) < 0.01f) return -1;
  int width, height;
  QueryScreenSize(&width, &height);
  const float cotangent = std::cos(fov / 2.0f) / sine;
  *out = Matrix4{};
  out->m[0][0] = cotangent * (static_cast<float>(height) / static_cast<float>(width));
  out->m[1][1] = cotangent;
  // Depth runs from 0 at nearZ to 1 at farZ after the division by w: with 1 and 101, z = 101 gives
  // (102.01 - 1.01) / 101 = 1.
  out->m[2][2] = farZ / (farZ - nearZ);
  out->m[2][3] = 1.0f;
  out->m[3][2] = -nearZ * farZ / (farZ - nearZ);
  return 0;
}

void MakeViewportMatrix(Matrix4* out, float cx, float cy, float width, float height) {
  *out = Matrix4{};
  out->m[0][0] = width * 0.5f;
  // Negated because screen y grows downwards: with cy 240 and height 480, y = 1 lands on row 0.
  out->m[1][1] = -height * 0.5f;
  out->m[2][2] = 1.0f;
  out->m[3][3] = 1.0f;
  out->m[3][0] = cx;
  out->m[3][1] = cy;
}

void CombineTransformMatrices() {
  GraphicsStateRecord& s = GraphicsState;
  Matrix4 m;
  MultiplyMatrices(&m, s.world, s.view);
  MultiplyMatrices(&m, m, s.projection);
  MultiplyMatrices(&s.combined, m, s.viewport);
  // The transposed 3 x 3 part undoes the view's rotation only while the view axes are at right
  // angles and of length 1.
  s.inverseViewRotation = Matrix4{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) s.inverseViewRotation.m[i][j] = s.view.m[j][i];
  }
}

void StoreWorldMatrix(const Matrix4& m) {
  GraphicsState.world = m;
  CombineTransformMatrices();
  SetWorldTransform3D(&m.m[0][0]);
}

void StoreViewMatrix(const Matrix4& m) {
  GraphicsState.view = m;
  CombineTransformMatrices();
  SetViewTransform3D(&m.m[0][0]);
}

void StoreProjectionMatrix(const Matrix4& m) {
  GraphicsState.projection = m;
  CombineTransformMatrices();
  SetProjectionTransform3D(&m.m[0][0]);
}
