// The network layer's idle part: nothing starts the layer, so its steps in
// the message pump, the window procedure and the library end return at once
// and open nothing, and every operation refuses its handle.
#include "engine/core/network/network_layer.h"
#include "engine/core/library/library_handle.h"
#include "platform/window/window.h"
#include "tests/engine/core/window/window_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class NetworkLayerTest : public MainWindowTest {
protected:
  // Nothing of the layer is set up: not started, no window, no connection
  // (handle type 9), no transfer.
  static void ExpectIdle() {
    const NetworkLayerRecord& layer = GetNetworkLayer();
    EXPECT_EQ(layer.started, 0);
    EXPECT_EQ(layer.window, nullptr);
    EXPECT_EQ(layer.handles.Type(), kHandleTypeNetwork);
    EXPECT_EQ(layer.handles.Count(), 0);
    EXPECT_EQ(layer.handles.HighWater(), 0);
    EXPECT_EQ(layer.transferCount, 0);
    for (const HttpTransfer* transfer : layer.transfers) EXPECT_EQ(transfer, nullptr);
  }
};

TEST_F(NetworkLayerTest, PumpWindowProcedureAndEndStepsOpenNothing) {
  OpenWindow();
  ExpectIdle();
  const std::string logBefore = Log();

  // The socket message is the layer's: its answer, not the default one (0).
  constexpr LPARAM kReadEvent = 1;
  EXPECT_EQ(SendMessageA(Window(), kSocketEventMessage, 7, kReadEvent), -1);
  // Posted, it goes through the pump like any other message; pump rounds
  // with the window active and inactive run the layer's steps.
  ASSERT_TRUE(PostMessageA(Window(), kSocketEventMessage, 7, kReadEvent));
  EXPECT_EQ(Pump(), 0);
  State().active = 0;
  Settings().runWhileInactive = 1;
  EXPECT_EQ(Pump(), 0);
  ExpectIdle();

  // The library end's steps.
  EXPECT_EQ(DeleteAllHttpTransfers(), 0);
  EXPECT_EQ(EndNetwork(), 0);
  ExpectIdle();
  EXPECT_EQ(Log(), logBefore);  // not a line written
}

TEST_F(NetworkLayerTest, EveryOperationRefusesEveryHandle) {
  char buffer[256] = {};
  const std::vector<std::pair<const char*, std::function<int(int)>>> operations = {
      {"GetNetWorkAcceptState", [](int h) { return GetNetWorkAcceptState(h); }},
      {"NetWorkRecv", [&](int h) { return NetWorkRecv(h, buffer, 4); }},
      {"NetWorkRecvToPeek", [&](int h) { return NetWorkRecvToPeek(h, buffer, 4); }},
      {"NetWorkSend", [&](int h) { return NetWorkSend(h, "data", 4); }},
      {"GetNetWorkDataLength", [](int h) { return GetNetWorkDataLength(h); }},
      {"RecvLine", [&](int h) { return RecvLine(h, buffer); }},
      {"CloseNetWork", [](int h) { return CloseNetWork(h); }},
  };
  // -1, the first and the last handle a connection could carry, and another
  // type's handle.
  const int handles[] = {-1, MakeLibraryHandle(kHandleTypeNetwork, 0, 0),
                         MakeLibraryHandle(kHandleTypeNetwork, kHandleCheckLimit - 1, kNetworkHandleSlots - 1),
                         MakeLibraryHandle(kHandleTypeGraph, 0, 0)};
  EXPECT_EQ(handles[1], 0x4800 << 16);  // slot | (0x4800 | check) << 16
  const std::string logBefore = Log();
  for (const auto& [name, operation] : operations) {
    for (const int handle : handles) EXPECT_EQ(operation(handle), -1) << name << " " << std::hex << handle;
  }
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(Log(), logBefore);
  ExpectIdle();
}

}  // namespace
