// A Direct3D device started for the lifetime of the object on a display
// object and a 640 x 480 surface of its own, with neither window nor display
// mode: graphs made meanwhile are textures of the stand-in device. Tests of
// graphs and textures and the graph-load benchmark use it over a running
// graph management; StartedScreen (ScreenPath::Direct3D) is the whole screen.
#pragma once

class BareDirect3D {
public:
  // bits: the screen depth the device draws (16 or 32); 0 keeps the screen's.
  explicit BareDirect3D(int bits = 0);
  ~BareDirect3D();
  BareDirect3D(const BareDirect3D&) = delete;
  BareDirect3D& operator=(const BareDirect3D&) = delete;

  bool Started() const { return started_; }

private:
  bool started_ = false;
};
