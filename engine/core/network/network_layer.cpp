#include "engine/core/network/network_layer.h"

namespace {

NetworkLayerRecord g_layer;

// Every operation pumps the network window first; then, with no connection
// ever opened, it refuses its handle.
int RefuseOperation() {
  PumpNetworkWindow(0);
  return -1;
}

}  // namespace

NetworkLayerRecord& GetNetworkLayer() { return g_layer; }

int ClearHttpTransferTable() {
  g_layer.transfers.fill(nullptr);
  g_layer.transferCount = 0;
  return 0;
}

// The layer is never started here: there is no network window to pump, no
// transfer to step, no socket to take an event and nothing to end, so each
// step returns at once.
int PumpNetworkWindow(int) { return 0; }
int StepHttpTransfers() { return 0; }
LRESULT OnSocketEvent(WPARAM, LPARAM) { return -1; }
int DeleteAllHttpTransfers() { return 0; }
int EndNetwork() { return 0; }

int GetNetWorkAcceptState(int) { return RefuseOperation(); }
int NetWorkRecv(int, void*, int) { return RefuseOperation(); }
int NetWorkRecvToPeek(int, void*, int) { return RefuseOperation(); }
int NetWorkSend(int, const void*, int) { return RefuseOperation(); }
int GetNetWorkDataLength(int) { return RefuseOperation(); }
int RecvLine(int, char*) { return RefuseOperation(); }
int CloseNetWork(int) { return RefuseOperation(); }
