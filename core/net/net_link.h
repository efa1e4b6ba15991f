// One end of a message link: in-process (a sent message is handed at once to
// the receiving function stored on the link) or made by a transport module
// (delivers only when polled).
//
// Closing from inside a callback: a link that is disconnected or deleted
// while one of its own deliveries is running is only marked; the close is
// carried out when the outermost delivery on that link has returned, so no
// frame up the stack touches a closed or freed link.
#pragma once

#include "base/types.h"
#include "net/msg_buffers.h"

// NetLinkFlags
namespace NetLinkFlag {
constexpr u32 kHost = 0x1;
constexpr u32 kClient = 0x2;
constexpr u32 kIpx = 0x10;
constexpr u32 kInProcess = 0x200;
constexpr u32 kTcp = 0x400;
constexpr u32 kConnected = 0x1000;
// A transport link's Connect only starts the connection and returns 0;
// QueryConnected moves it on and tells when it stands. A refused or timed-out
// connection fails the link (Receive answers non-zero).
constexpr u32 kConnectLater = 0x2000;
}  // namespace NetLinkFlag

constexpr u16 kCorePort = 5011;
constexpr u16 kLobbyPort = 5027;

// What a receiving function did with a delivery, which tells the loop that
// polls its link whether to go on.
enum class LinkAnswer : u32 {
  kTaken,    // a message was taken (handled or refused): poll the link again
  kNothing,  // nothing to take (none waited, or the link failed or closed)
  kEnded,    // the receiving side has ended: poll no link any more
};

// A link's receiving function: message points to the id, size counts the
// bytes from the id on; status 1 with no message and size 0: link closed.
using LinkCallback = LinkAnswer (*)(u32 context, u8* message, u32 status, u32 size);

class NetLink {
 public:
  explicit NetLink(u32 linkFlags);
  // An in-process link is disconnected first.
  virtual ~NetLink();
  NetLink(const NetLink&) = delete;
  NetLink& operator=(const NetLink&) = delete;

  // In-process host end with an address: the address is the peer link, both
  // ends become connected. Result 1. A module's link takes the address as
  // text and returns 0 when connected.
  [[nodiscard]] virtual u32 Connect(void* address, u16 port);
  // In-process and connected: calls this link's callback once with status 1
  // and unlinks both ends. Returns 1.
  virtual u32 Disconnect();
  // A module's link sends one whole frame (0 sent) / copies one whole waiting
  // frame, length first (0 bytes and 0 when none waits; non-zero: failed).
  [[nodiscard]] virtual u32 Send(u8* data, u32 length, u32* sent);
  [[nodiscard]] virtual u32 Receive(u8* buffer, u32 capacity, u32* received);
  // Sends the frame at that index of the send pool. 0 sent, 1 failed (also
  // for a frame that overflowed its buffer, or a link being closed).
  [[nodiscard]] virtual u32 SendBuffer(u32 index);
  // Polls one frame into the receive pool; scratch holds kMsgBufferSize
  // bytes. 0 with size 0: nothing waiting; 0 with size > 0: *index holds it;
  // non-zero: the link has failed (also for a frame whose length field is
  // below 4 or does not match the bytes received).
  [[nodiscard]] virtual u32 ReceiveBuffer(u8* scratch, u32* index, u32* size);
  virtual void AssociateMsgBuffers(MsgBuffers* sendPool, MsgBuffers* receivePool);
  virtual MsgBuffers* QuerySendBuffers();
  virtual MsgBuffers* QuerySendBuffers2();
  virtual u32 QueryConnected();
  virtual u32 QueryField1();
  // The IPv4 address (host byte order) of the peer of an accepted transport
  // link; 0 when unknown (in-process links, a joiner's own link).
  virtual u32 QueryPeerAddress();

  // Deletes the link now, or when its running delivery has returned. Code
  // that may run inside a delivery deletes links only through this, and a
  // sender takes the send pool before SendBuffer, not from the link after.
  static void Release(NetLink* link);

  u32 field1 = 0;
  u32 flags;
  MsgBuffers* send = nullptr;
  MsgBuffers* receive = nullptr;
  NetLink* peer = nullptr;
  LinkCallback callback = nullptr;
  u32 context = 0;

 private:
  bool InProcess() const { return (flags & NetLinkFlag::kInProcess) != 0; }
  void DisconnectNow();
  void FinishDelivery();

  u32 delivering_ = 0;  // nesting depth of deliveries through this link
  bool closePending_ = false;
  bool deletePending_ = false;
  bool destroying_ = false;
};

// The transport modules' four entry points.
using InitNetLinkDLLFn = u32 (*)(u32* flags, char* gameName, char* gameList);
using UninitNetLinkDLLFn = u32 (*)();
using GetInstanceDLLFn = u32 (*)(NetLink** out, u32 flags);
using AcceptConnectionsFn = u32 (*)(NetLink** out);

constexpr u32 kGameNameSize = 32;
constexpr u32 kGameListEntries = 10;
constexpr u32 kGameListSize = kGameNameSize * kGameListEntries;

// Loads a transport module by name and binds its entry points by name; the
// platform layer provides the default (see net/transport_modules.h).
struct TransportModuleNode {
  InitNetLinkDLLFn init = nullptr;
  UninitNetLinkDLLFn uninit = nullptr;
  GetInstanceDLLFn getInstance = nullptr;
  AcceptConnectionsFn accept = nullptr;
  u32 type = 0;  // 1 host / 2 client, plus kTcp or kIpx
  void* handle = nullptr;
  TransportModuleNode* next = nullptr;
};

// With kInProcess a new in-process link; with kTcp (else kIpx) a link from the
// first loaded module of that kind. Null when there is none.
NetLink* GetNetLinkInstance(u32 linkFlags);
// Loads the TCP module (flags has kTcp) then the IPX module (kIpx), newest at
// the head of the list. 0, or 1 after an allocation failure.
[[nodiscard]] ERRORSTATUS InitNetLink(u32 linkFlags);
[[nodiscard]] ERRORSTATUS UninitNetLink();
// The first module that has a newly connected peer stores its link; else null.
[[nodiscard]] ERRORSTATUS NetLinkListen(NetLink** out);
int NetSetGameName(const char* name);
int NetGetGameList(char** out);
// The head of the module list (newest first).
TransportModuleNode* NetLinkModules();
