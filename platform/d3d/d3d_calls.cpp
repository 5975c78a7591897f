// The Direct3D stand-in's refusal hook and call recorder.
#include "platform/d3d/d3d_internal.h"

#include <atomic>
#include <utility>

namespace {

// The switch and the record belong to one thread, so calls made on other threads are not recorded
// here and no lock is needed.
thread_local bool g_recording = false;
thread_local std::vector<Direct3DCall> g_calls;
// Shared by all threads, unlike the record, hence atomic.
std::atomic<int> g_liveDevices{0};

}  // namespace

HRESULT RefusedCall(const Direct3DCall& call) { return Direct3DDriverSeam->refuse(call); }

HRESULT NotedCall(Direct3DCall&& call, HRESULT result) {
  if (g_recording) {
    call.result = result;
    // The kept call holds bare device and surface pointers without references, so it does not keep
    // those objects alive.
    g_calls.push_back(std::move(call));
  }
  return result;
}

bool RecordingDirect3DCalls() { return g_recording; }

void RecordDirect3DCalls(bool on) {
  g_recording = on;
  g_calls.clear();
}

std::vector<Direct3DCall> RecordedDirect3DCalls() { return g_calls; }

void CountDevice(int change) { g_liveDevices += change; }

int CountLiveDirect3DDevices() { return g_liveDevices.load(); }
