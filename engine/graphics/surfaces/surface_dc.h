// A surface's device context for one scope: taken from the surface when
// made, given back when the scope ends, on every path.
#pragma once

#include "platform/display/ddraw.h"

class SurfaceDC {
public:
  explicit SurfaceDC(IDirectDrawSurface7* surface) : surface_(surface) {
    if (surface_ != nullptr && surface_->GetDC(&dc_) != DD_OK) dc_ = nullptr;
  }
  SurfaceDC(const SurfaceDC&) = delete;
  SurfaceDC& operator=(const SurfaceDC&) = delete;
  ~SurfaceDC() {
    if (dc_ != nullptr) surface_->ReleaseDC(dc_);
  }

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

private:
  IDirectDrawSurface7* surface_;
  HDC dc_ = nullptr;
};
