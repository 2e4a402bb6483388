/*
 * Publishes the socket classes to Lua under the Pello and Tessaro names. RegisterNetLuaBindings
 * hands BindNet to the shared binding list, and BindNet runs the three binders on the state it is
 * given. Members are bound directly where their signature suits scripts; lambdas stand in where an
 * optional argument needs a default, a reference has to come back as a result, or bytes have to be
 * converted.
 */
#include "net/LuaBindings.h"

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "net/ByteBuffer.h"
#include "net/LuaByteString.h"
#include "net/NetworkManager.h"
#include "net/PelloClient.h"
#include "net/Protocal.h"
#include "net/UtilIPv6.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/ByteArray.h"
#include "platform/lua/Class.h"

namespace Tessaro {
namespace {

using Pello::ByteString;
using Pello::PelloClient;

// ReadBytes and ToBytes return their bytes to scripts through this; the vector is moved into the
// array, not copied again.
lua::ByteArray ToArray(std::vector<std::uint8_t> bytes) { return lua::ByteArray(std::move(bytes)); }

// Script results as the scripts get them: an array, or nil for none.
std::optional<std::vector<lua::Value>> Results(std::vector<lua::Value> values) {
  // A single result still arrives as an array of one and not as the bare value, so scripts index
  // it in either case.
  if (values.empty()) return std::nullopt;
  return values;
}

void BindPelloClient(lua::State& state) {
  // The constructor has to create the client under a shared_ptr, because the app getter locks
  // weak_from_this, which gives null for an object no shared_ptr owns. The setter passes on the
  // bare pointer only, so assigning app takes no share in the client's ownership.
  lua::Class<PelloClient>(state, "Pello.PelloClient")
      .Constructor([] { return std::make_shared<PelloClient>(); })
      .StaticProperty(
          "app", []() -> std::shared_ptr<PelloClient> { return PelloClient::app ? PelloClient::app->weak_from_this().lock() : nullptr; },
          [](std::shared_ptr<PelloClient> client) { PelloClient::app = client.get(); })
      .Method("ConnectServer",
              [](PelloClient& self, std::string host, int port, std::optional<bool> useDefaultCheckIpVersionType) {
                // Leaving the flag out means true, the same default as in Util.IsIPv6 below;
                // change both together so that an omitted flag means the same in either call.
                self.ConnectServer(std::move(host), port, useDefaultCheckIpVersionType.value_or(true));
              })
      .Method("SendClientCall", &PelloClient::SendClientCall)
      .Method("SendClientCallWithZip", &PelloClient::SendClientCallWithZip)
      .Method("SendClienCallByString", &PelloClient::SendClienCallByString)
      .Method("SendClientParamCall", &PelloClient::SendClientParamCall)
      .Method("NetIsConnect", &PelloClient::NetIsConnect)
      .Method("Close", &PelloClient::Close)
      .Method("reset", [](PelloClient& self) { self.reset(); })
      .Method("OnDisconnected", &PelloClient::OnDisconnected)
      .Method("destroy", [](PelloClient& self) { self.destroy(); })
      .Method("installEvents", [](PelloClient& self) { self.installEvents(); })
      .Method("initPelloClient", [](PelloClient& self) { self.initPelloClient(); })
      .Method("OnRegister", &PelloClient::OnRegister)
      .Method("OnRemove", &PelloClient::OnRemove);

  // The host by reference comes back as a second result.
  lua::Class<void>(state, "Tessaro.Util")
      .Static("IsIPv6", [](std::string host, std::optional<bool> useDefaultCheckIpVersionType) {
        // Lua strings are immutable, so the script's own host cannot change. It has to go on with
        // the second result, which is the IPv4 text when one was found and otherwise the host it
        // passed.
        bool ipv6 = Util::IsIPv6(host, useDefaultCheckIpVersionType.value_or(true));
        return std::make_tuple(ipv6, std::move(host));
      });
}

void BindByteBuffer(lua::State& state) {
  using B = ByteBuffer;
  // Two constructors share the name: without arguments a script gets an empty buffer to write to,
  // with a byte string one that reads those bytes.
  lua::Class<B>(state, "Tessaro.ByteBuffer")
      .Constructor([] { return std::make_shared<B>(); })
      .Constructor([](const ByteString& bytes) {
        // A byte string without an array is refused before a buffer is built on it, so the error
        // shows up where the script creates the buffer.
        if (!bytes.HasArray()) throw ByteBufferError("ByteBuffer: nil is no byte string to read");
        return std::make_shared<B>(bytes.bytes());
      })
      .Method("WriteByte", &B::WriteByte)
      .Method("WriteInt", &B::WriteInt)
      .Method("WriteShort", &B::WriteShort)
      .Method("WriteLong", &B::WriteLong)
      .Method("WriteFloat", &B::WriteFloat)
      .Method("WriteDouble", &B::WriteDouble)
      .Method("WriteString", &B::WriteString)
      .Method("WriteBytes", [](B& self, const ByteString& bytes) { self.WriteBytes(bytes.bytes()); })
      .Method("WriteBuffer", &B::WriteBuffer)
      .Method("ReadByte", &B::ReadByte)
      .Method("ReadInt", &B::ReadInt)
      .Method("ReadShort", &B::ReadShort)
      .Method("ReadLong", &B::ReadLong)
      .Method("ReadFloat", &B::ReadFloat)
      .Method("ReadDouble", &B::ReadDouble)
      .Method("ReadString", &B::ReadString)
      .Method("ReadBytes", [](B& self) { return ToArray(self.ReadBytes()); })
      .Method("ReadBuffer", &B::ReadBuffer)
      .Method("ToBytes", [](const B& self) { return ToArray(self.ToBytes()); })
      .Method("Flush", &B::Flush)
      .Method("Close", &B::Close);
}

void BindNetworkManager(lua::State& state) {
  // No constructor is bound, so scripts cannot create a manager through this table and need an
  // existing one.
  lua::Class<NetworkManager, engine::Component>(state, "Tessaro.NetworkManager")
      .Method("OnInit", &NetworkManager::OnInit)
      .Method("Unload", &NetworkManager::Unload)
      .Method("CallMethod",
              [](NetworkManager& self, std::string func, lua::VarArgs args) {
                // Everything after the name is gathered into one list: arguments "f", 1, 2 call f
                // with the two values 1 and 2.
                return Results(self.CallMethod(func, args.values));
              })
      .Static("AddEvent", [](int id, std::shared_ptr<ByteBuffer> buffer) { NetworkManager::AddEvent(id, std::move(buffer)); })
      .Method("SendConnect", &NetworkManager::SendConnect)
      .Method("SendMessage", &NetworkManager::SendMessage);

  // The ids are taken from the C++ constants, so scripts and native code cannot drift apart on
  // their values.
  lua::Class<void>(state, "Tessaro.Protocal")
      .Constant("Connect", Protocal::Connect)
      .Constant("Exception", Protocal::Exception)
      .Constant("Disconnect", Protocal::Disconnect);
}

}  // namespace

void BindNet(lua::State& state) {
  BindPelloClient(state);
  BindByteBuffer(state);
  BindNetworkManager(state);
}

// No Lua state is touched here: only the function pointer is handed over, and the tables appear
// once BindNet is called with a state.
void RegisterNetLuaBindings() { lua::BindingList::Instance().Add("net", &BindNet); }

}  // namespace Tessaro
