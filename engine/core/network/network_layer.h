// The network layer: connections over message-driven sockets, optionally in
// packets (a 4-byte little-endian length, then that many bytes) kept in
// growable ring buffers, and a small HTTP 1.0 client. Nothing in this player
// starts it: the started flag stays 0, no socket, network window or
// transfer is ever made, and the socket work is left out. What runs is its
// idle part: the message pump's steps, the window procedure's socket
// message and the library end's steps, each returning at once, and the
// operations, each refusing with -1. The game's downloads go their own way
// and do not touch this layer.
#pragma once

#include "engine/core/library/handle_list.h"
#include "engine/core/library/library_handle.h"
#include "engine/core/network/ring_buffer.h"
#include "platform/net/winsock.h"
#include "platform/window/window_types.h"

#include <array>
#include <cstdint>
#include <string>

// The window message of socket events (wParam the socket, lParam the event
// word), answered by OnSocketEvent.
constexpr UINT kSocketEventMessage = 0x505;

constexpr int kNetworkHandleSlots = 4097;
constexpr int kHttpTransferSlots = 100;

// One connection (handle type 9).
struct NetworkHandle {
  int32_t inUse;
  int32_t error;
  int32_t connected;
  int32_t closeSeen;
  int32_t spare[2];
  int32_t packetMode;  // 1 length-prefixed packets, 0 a raw stream
  int32_t secondMode;  // copied from the layer's second setting
  int32_t check;
  SOCKET socket;
  int32_t packetMissing;  // bytes still missing of the packet being received
  RingBuffer receive;
  int32_t packetSize;          // size of the packet being received
  int32_t packetBytesWaiting;  // bytes of complete packets waiting
  RingBuffer send;
  int32_t sendPacketLength;  // length of the packet being sent
  int32_t prefixUnsent;      // length-prefix bytes still unsent
  uint8_t peerAddress[4];    // IPv4
  uint16_t peerPort;
  int32_t handle;
  HandleListNode node;  // in the list of live connections
};

// One HTTP transfer.
struct HttpTransfer {
  int32_t method;       // 0 GET, 1 POST, 2 HEAD
  int32_t state;        // 0..4
  int32_t result;       // -1 while running
  int32_t code;         // the second result code
  int32_t connection;   // its connection's handle
  int32_t destination;  // 0 a file, 1 a memory block the caller gave
  int32_t fileHandle;
  void* memory;
  int32_t expectedLength;  // from "Content-Length:", -1 unknown
  int32_t received;
  char* request;
  int32_t requestSize;
  char host[128];
  std::string path;
  int32_t port;
};

struct NetworkLayerRecord {
  int32_t started = 0;
  HWND window = nullptr;      // the hidden network window
  int32_t rawMode = 0;        // the raw-mode setting of new connections
  int32_t secondSetting = 0;  // copied into new connections
  LibraryHandleTable<NetworkHandle> handles{kHandleTypeNetwork, kNetworkHandleSlots};
  HandleListNode liveHead, liveTail;
  std::array<HttpTransfer*, kHttpTransferSlots> transfers{};
  int32_t transferCount = 0;
};

NetworkLayerRecord& GetNetworkLayer();

// Idle steps. Each returns at once while the layer is not started, which in
// this player is always.
// Library start-up: the transfer table emptied.
int ClearHttpTransferTable();
// Every message-pump round: the network window's messages dispatched (and,
// with closeFinished, finished connections closed), then each running
// transfer stepped.
int PumpNetworkWindow(int closeFinished);
int StepHttpTransfers();
// The window procedure's socket message; its result is the procedure's.
LRESULT OnSocketEvent(WPARAM socket, LPARAM event);
// Library end: the transfers, then the layer.
int DeleteAllHttpTransfers();
int EndNetwork();

// Operations on a connection: each pumps the network window, then refuses
// with -1, as no connection is ever opened.
int GetNetWorkAcceptState(int handle);
int NetWorkRecv(int handle, void* buffer, int size);
int NetWorkRecvToPeek(int handle, void* buffer, int size);
int NetWorkSend(int handle, const void* data, int size);
int GetNetWorkDataLength(int handle);
int RecvLine(int handle, char* line);
int CloseNetWork(int handle);
