/*
 * Carries messages between two ends, either by calling a function stored on the link or through a
 * transport module found by name. InitNetLink builds the module list, GetNetLinkInstance and
 * NetLinkListen take links from it, and UninitNetLink empties it. An in-process SendBuffer runs
 * the callback before it returns, so that callback may close or release the very link in use. The
 * delivery depth and the pending marks put such a close off until FinishDelivery sees the depth
 * reach zero.
 */
#include "net/net_link.h"

#include <cstring>
#include <new>

#include "memory/debug_log.h"
#include "net/transport_modules.h"
#include "platform/module.h"

NetLink::NetLink(u32 linkFlags) : flags(linkFlags) {}

NetLink::~NetLink() {
  // Set before the closing notice: a Release from inside that callback then returns at once, and
  // FinishDelivery does not delete the link a second time.
  destroying_ = true;
  if (InProcess()) DisconnectNow();
}

void NetLink::Release(NetLink* link) {
  if (!link || link->destroying_) return;
  if (link->delivering_ > 0) {
    link->deletePending_ = true;
    return;
  }
  delete link;
}

u32 NetLink::Connect(void* address, u16) {
  // Only a link with kHost and without kClient joins the two ends, so one call from the host side
  // sets up both.
  bool hostEnd = (flags & NetLinkFlag::kHost) && !(flags & NetLinkFlag::kClient);
  if (InProcess() && hostEnd && address) {
    NetLink* other = static_cast<NetLink*>(address);
    if (other == this) return 1;
    peer = other;
    other->peer = this;
    flags |= NetLinkFlag::kConnected;
    other->flags |= NetLinkFlag::kConnected;
  }
  return 1;
}

// During a delivery the link stays connected until the delivery ends, but SendBuffer already
// refuses new frames.
u32 NetLink::Disconnect() {
  if (!InProcess() || !(flags & NetLinkFlag::kConnected)) return 1;
  if (delivering_ > 0) {
    closePending_ = true;
    return 1;
  }
  DisconnectNow();
  return 1;
}

// Only this link's own callback is told. The peer just loses its pointer and its connected flag,
// and its later DisconnectNow returns early without a notice.
void NetLink::DisconnectNow() {
  if (!(flags & NetLinkFlag::kConnected)) return;
  // Unlinked before the notice, so a close from inside it finds nothing to do.
  if (peer) {
    peer->peer = nullptr;
    peer->flags &= ~NetLinkFlag::kConnected;
  }
  peer = nullptr;
  flags &= ~NetLinkFlag::kConnected;
  if (!callback) return;
  // The notice counts as a delivery too, so a Release from inside it is put off instead of freeing
  // the link under this call.
  ++delivering_;
  callback(context, nullptr, 1, 0);
  FinishDelivery();
}

// May delete the link, so callers must not touch a member after it returns. The pending delete is
// tested first because the destructor does the in-process disconnect itself.
void NetLink::FinishDelivery() {
  if (--delivering_ > 0) return;
  if (deletePending_ && !destroying_) {
    delete this;
    return;
  }
  if (closePending_) {
    closePending_ = false;
    DisconnectNow();
  }
}

u32 NetLink::Send(u8*, u32, u32*) {
  return 0;
}

u32 NetLink::Receive(u8*, u32, u32*) {
  return 0;
}

u32 NetLink::SendBuffer(u32 index) {
  if (!send || send->QueryOverflowed(index) || closePending_ || deletePending_) return 1;
  u8* frame = send->QueryPointer(index);
  u32 size = send->QuerySize(index);
  if (!frame) return 1;
  if (InProcess() && callback) {
    ++delivering_;
    // The callback gets a pointer into the send buffer, not a copy, and the length field is left
    // unwritten on this path.
    callback(context, frame + kMsgLengthField, 0, size);
    FinishDelivery();
    return 0;
  }
  u32 length = size + kMsgLengthField;
  // Low byte first: 300 bytes from the id on give length 302, 0x012E, stored as 2E 01.
  frame[0] = static_cast<u8>(length);
  frame[1] = static_cast<u8>(length >> 8);
  u32 sent = 0;
  return Send(frame, length, &sent) == 0 ? 0 : 1;
}

// On success the claimed buffer passes to the caller, who must release the index. The byte count
// comes back only through size, because AssembleBuffer leaves the pool's own size alone.
u32 NetLink::ReceiveBuffer(u8* scratch, u32* index, u32* size) {
  if (size) *size = 0;
  if (InProcess() && callback) return 0;
  if (!scratch || !index || !size) return 1;
  u32 count = 0;
  u32 result = Receive(scratch, kMsgBufferSize, &count);
  if (result != 0) return result;
  if (count == 0) return 0;
  // A frame of 6 bytes starts 06 00 and yields *size 4. With fewer than two bytes there is no
  // length to read, and the 0 used instead fails the next test.
  u32 length = count >= 2 ? u32{scratch[0]} | (u32{scratch[1]} << 8) : 0;
  // A frame must hold its length and id and be exactly what arrived.
  if (length < 4 || length != count || count > kMsgBufferSize || !receive) return 1;
  u32 claimed = receive->RequestIndex();
  if (!receive->AssembleBuffer(claimed, scratch + kMsgLengthField, length - kMsgLengthField)) {
    receive->ReleaseIndex(claimed);
    return 1;
  }
  *index = claimed;
  *size = length - kMsgLengthField;
  return 0;
}

void NetLink::AssociateMsgBuffers(MsgBuffers* sendPool, MsgBuffers* receivePool) {
  send = sendPool;
  receive = receivePool;
}

MsgBuffers* NetLink::QuerySendBuffers() {
  return send;
}

MsgBuffers* NetLink::QuerySendBuffers2() {
  return send;
}

// Gives the flag bit itself, 0x1000 or 0, so test it for non-zero and not against 1.
u32 NetLink::QueryConnected() {
  return flags & NetLinkFlag::kConnected;
}

u32 NetLink::QueryField1() {
  return field1;
}

u32 NetLink::QueryPeerAddress() {
  return 0;
}

// The transport module list.

namespace {

TransportModuleNode* modules = nullptr;
char gameName[kGameNameSize];
char gameList[kGameListSize];

void* NoModule(const char*) {
  return nullptr;
}
void* NoSymbol(void*, const char*) {
  return nullptr;
}
void NoUnload(void*) {}

TransportModuleLoader MakeDefaultLoader() {
  TransportModuleLoader l;
  l.load = NoModule;
  l.symbol = NoSymbol;
  l.unload = NoUnload;
  return l;
}

TransportModuleLoader loader = MakeDefaultLoader();

// The first module of the kind decides: if it stores no link the result is null, and later modules
// are not asked.
NetLink* InstanceFrom(u32 kind, u32 linkFlags) {
  for (TransportModuleNode* n = modules; n; n = n->next) {
    if (!(n->type & kind)) continue;
    NetLink* link = nullptr;
    n->getInstance(&link, linkFlags);
    return link;
  }
  return nullptr;
}

}  // namespace

void SetTransportModuleLoader(const TransportModuleLoader& l) {
  if (!l.load) {
    loader = MakeDefaultLoader();
    return;
  }
  loader = l;
  if (!loader.symbol) loader.symbol = NoSymbol;
  if (!loader.unload) loader.unload = NoUnload;
}

void UseProgramFolderModules() {
  SetTransportModuleLoader({platform::LoadModule, platform::ModuleSymbol, platform::UnloadModule});
}

const TransportModuleLoader& GetTransportModuleLoader() {
  return loader;
}

TransportModuleNode* NetLinkModules() {
  return modules;
}

NetLink* GetNetLinkInstance(u32 linkFlags) {
  if (linkFlags & NetLinkFlag::kInProcess) return new (std::nothrow) NetLink(linkFlags);
  if (linkFlags & NetLinkFlag::kTcp) return InstanceFrom(NetLinkFlag::kTcp, linkFlags);
  if (linkFlags & NetLinkFlag::kIpx) return InstanceFrom(NetLinkFlag::kIpx, linkFlags);
  return nullptr;
}

// A module that cannot be loaded or lacks an entry point is logged and skipped, and the result
// stays kOk; only a failed node allocation gives kFailed.
ERRORSTATUS InitNetLink(u32 linkFlags) {
  ERRORSTATUS result = kOk;
  DebugMessage("Starting InitNetLink.");
  std::memset(gameList, 0, sizeof gameList);
  struct {
    const char* name;
    u32 flag;
  } const kModules[] = {{"NETTCPW", NetLinkFlag::kTcp}, {"NETIPXW", NetLinkFlag::kIpx}};
  for (const auto& m : kModules) {
    if (!(linkFlags & m.flag)) continue;
    void* handle = loader.load(m.name);
    if (!handle) {
      DebugMessage(FormatDebugText("NETLINK: Error Loading %s.DLL", m.name));
      continue;
    }
    TransportModuleNode* node = new (std::nothrow) TransportModuleNode();
    if (!node) {
      DebugMessage("Error allocating memory for NetLinkList.");
      loader.unload(handle);
      result = kFailed;
      continue;
    }
    node->init = reinterpret_cast<InitNetLinkDLLFn>(loader.symbol(handle, "InitNetLinkDLL"));
    node->uninit = reinterpret_cast<UninitNetLinkDLLFn>(loader.symbol(handle, "UninitNetLinkDLL"));
    node->getInstance = reinterpret_cast<GetInstanceDLLFn>(loader.symbol(handle, "GetInstanceDLL"));
    node->accept =
        reinterpret_cast<AcceptConnectionsFn>(loader.symbol(handle, "AcceptConnections"));
    const char* missing = !node->init          ? "InitNetLink"
                          : !node->uninit      ? "UninitNetLink"
                          : !node->getInstance ? "GetInstance"
                          : !node->accept      ? "AcceptConnections"
                                               : nullptr;
    if (missing) {
      DebugMessage(FormatDebugText("Could not find %s address in DLL.", missing));
      delete node;
      loader.unload(handle);
      continue;
    }
    // Each module gets its own copy of the flags, so what one changes does not reach the next.
    u32 copy = linkFlags;
    node->init(&copy, gameName, gameList);
    // Host wins when both bits are set. A TCP host ends up as 0x401, and InstanceFrom tests just
    // the transport bit of it.
    node->type = (copy & NetLinkFlag::kHost) ? 1 : (copy & NetLinkFlag::kClient) ? 2 : 0;
    node->type |= m.flag;
    node->handle = handle;
    node->next = modules;
    modules = node;
  }
  return result;
}

ERRORSTATUS UninitNetLink() {
  TransportModuleNode* list = modules;
  // Emptied first, so a lookup made from inside uninit finds no module that is going away.
  modules = nullptr;
  while (list) {
    TransportModuleNode* next = list->next;
    // Must come before unload, since the function belongs to the module.
    list->uninit();
    loader.unload(list->handle);
    delete list;
    list = next;
  }
  return kOk;
}

ERRORSTATUS NetLinkListen(NetLink** out) {
  if (!out) return kOk;
  *out = nullptr;
  // The list is newest first, so with both transports loaded IPX is asked before TCP.
  for (TransportModuleNode* n = modules; n; n = n->next) {
    n->accept(out);
    if (*out) break;
  }
  return kOk;
}

int NetSetGameName(const char* name) {
  std::size_t n = 0;
  if (name)
    while (n + 1 < kGameNameSize && name[n]) ++n;
  if (n) std::memcpy(gameName, name, n);
  std::memset(gameName + n, 0, kGameNameSize - n);
  return 0;
}

int NetGetGameList(char** out) {
  if (out) *out = gameList;
  return 0;
}
