// Calls into scripts by module and function name, and the scripts' helpers.

#include <gtest/gtest.h>

#include "framework/scripthost/CallMethod.h"
#include "framework/scripthost/LuaHelper.h"
#include "framework/scripthost/MyLuaBehaviour.h"
#include "net/LuaByteString.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "resources/ResourceManager.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

using engine::LogLevel;
using Tessaro::LuaHelper;

// Crosses the border between host and scripts in both directions: C++ calls script functions by
// module and name, and script chunks call the helpers and hand their results back through Run.
// Script functions under test store what they received in globals such as last, seen or got, which
// a later Run reads, so the order of calls within a test matters. Asynchronous loads are awaited
// by ticking until such a global or a captured flag changes.
class LuaHelperTest : public testsupport::LuaHostTest {};

TEST_F(LuaHelperTest, CallMethodReachesModuleFunctionsThroughTheLuaManager) {
  // No Lua manager registered yet: nothing runs, nothing is logged.
  {
    // The capture lives in its own block so that it ends before the host starts and logs lines of
    // its own.
    engine::LogCapture log;
    EXPECT_TRUE(Tessaro::Util::CallMethod("Event", "Brocast", "OnNetPacket").empty());
    EXPECT_TRUE(log.Entries().empty());
  }
  StartedHost(R"(
    Event = {}
    function Event.Brocast(...) last = {n = select('#', ...), ...} return 'heard', select('#', ...) end)");
  auto& state = State();
  // The length is given because the second byte is zero; built from the literal alone, the string
  // would stop after one byte.
  const std::string bytes("\x10\x00\x20", 3);
  std::vector<lua::Value> results;
  // The assignment sits inside the macro so the results remain available after the stack check.
  EXPECT_STACK_BALANCED(state, results = Tessaro::Util::CallMethod("Event", "Brocast", "OnNetPacket", 7, 3,
                                                                   Pello::ByteString::Copy(bytes)));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].AsString(), "heard");
  // Four arguments arrive: the event name, 7, 3 and the byte string. Module and function name are
  // used for the lookup and not passed on.
  EXPECT_EQ(results[1].AsNumber(), 4);
  auto last = Run("return last.n, last[1], last[2], last[3], last[4]");
  EXPECT_EQ(last[1].AsString(), "OnNetPacket");
  EXPECT_EQ(last[2].AsNumber(), 7);
  EXPECT_EQ(last[3].AsNumber(), 3);
  // The byte string reaches the script as an ordinary Lua string with its zero byte intact.
  EXPECT_EQ(last[4].AsString(), bytes);

  engine::LogCapture log;
  EXPECT_TRUE(Tessaro::Util::CallMethod("Nope", "Func").empty());
  // With a manager present a missing function costs exactly one log line, unlike the silent case
  // at the start.
  EXPECT_EQ(log.Entries().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Lua function not found: Nope.Func"));

  // From the scripts: the results as an array, none as nil.
  auto scripted = Run(R"(
    local r = Tessaro.Util.CallMethod('Event', 'Brocast', 'a', 'b')
    return r[1], r[2], Tessaro.Util.CallMethod('Nope', 'Func') == nil)");
  EXPECT_EQ(scripted[0].AsString(), "heard");
  // Lua arrays start at 1, so r[2] is the second result, the count of 'a' and 'b'.
  EXPECT_EQ(scripted[1].AsNumber(), 2);
  EXPECT_TRUE(scripted[2].AsBool());

  // The SDK bridge's seam calls through here too.
  Tessaro::Util::CallScriptMethod("Event", "Brocast", std::vector<std::string>{"json"});
  // The vector's elements are spread into separate arguments; passed as one table, last[1] would
  // not be the text.
  EXPECT_EQ(Run("return last[1]")[0].AsString(), "json");

  // After the manager's component is destroyed: none again.
  Engine().DestroyImmediate(Lua());
  EXPECT_TRUE(Tessaro::Util::CallMethod("Event", "Brocast", 1).empty());
}

TEST_F(LuaHelperTest, ManagersClassesAndComponentsByName) {
  StartedHost();
  EXPECT_EQ(LuaHelper::GetLuaManager(), Lua());
  EXPECT_EQ(LuaHelper::GetGameManager(), Game());
  EXPECT_NE(LuaHelper::GetSDKManager(), nullptr);
  EXPECT_NE(LuaHelper::GetResManager(), nullptr);
  EXPECT_NE(LuaHelper::GetPanelManager(), nullptr);
  EXPECT_NE(LuaHelper::GetTimerManager(), nullptr);
  // Fetching a manager twice must give values that compare equal in Lua. The pool manager's
  // method, read through the instance, must be the very function held in the class table.
  auto managers = Run(R"(
    local H = Tessaro.LuaHelper
    return H.GetLuaManager() == H.GetLuaManager(), getmetatable(H.GetLuaManager()) ~= nil,
           H.GetSDKManager():GetDeveiceUUID(),
           getmetatable(H.GetObjectPoolManager()) == getmetatable(H.GetObjectPoolManager()) and
               H.GetObjectPoolManager().CreatePool == Tessaro.ObjectPoolManager.CreatePool)");
  EXPECT_TRUE(managers[0].AsBool());
  EXPECT_TRUE(managers[1].AsBool());
  EXPECT_EQ(managers[2].AsString(), "");
  EXPECT_TRUE(managers[3].AsBool());

  EXPECT_EQ(LuaHelper::GetType("Tessaro.LuaBehaviour"), "Tessaro.LuaBehaviour");
  EXPECT_EQ(LuaHelper::GetType("Tessaro.LuaHelper"), "Tessaro.LuaHelper");
  EXPECT_EQ(LuaHelper::GetType("MyLuaBehaviour"), "MyLuaBehaviour");
  // Names match only in full: "LuaBehaviour" lacks its namespace, whereas "MyLuaBehaviour" is
  // found because that class is declared outside one. Engine classes are not offered either.
  for (const char* name : {"LuaBehaviour", "engine.SceneObject", "lua.Looper", "Transform", ""})
    EXPECT_FALSE(LuaHelper::GetType(name)) << name;
  // A script receives the class table itself as the type, so it can compare it directly.
  auto type = Run("return Tessaro.LuaHelper.GetType('Tessaro.LuaBehaviour') == Tessaro.LuaBehaviour, "
                  "Tessaro.LuaHelper.GetType('LuaBehaviour') == nil");
  EXPECT_TRUE(type[0].AsBool());
  EXPECT_TRUE(type[1].AsBool());

  auto* root = Engine().CreateSceneObject("Root");
  auto* child = Engine().CreateSceneObject("Child", root);
  auto* hidden = Engine().CreateSceneObject("Hidden", root);
  hidden->SetActive(false);
  State().Globals().Set("root", root);
  State().Globals().Set("hidden", hidden);
  // Failures differ on purpose of the caller's handling: adding an unknown class raises an error,
  // while a nil object, or a search for an unknown class, gives nil. GetComponent on the inactive
  // object itself still finds the component.
  auto added = Run(R"(
    local H = Tessaro.LuaHelper
    local c = H.AddComponent(hidden, 'MyLuaBehaviour')
    local ok, err = pcall(H.AddComponent, root, 'NoSuchClass')
    return c ~= nil, H.GetComponent(hidden, 'MyLuaBehaviour') == c, H.AddComponent(nil, 'MyLuaBehaviour') == nil,
           ok, tostring(err):match("no class named 'NoSuchClass'"),
           H.GetComponentInChildren(root, 'MyLuaBehaviour') == nil, H.GetComponentInChildren(root, 'Nope') == nil)");
  EXPECT_TRUE(added[0].AsBool());
  EXPECT_TRUE(added[1].AsBool());
  EXPECT_TRUE(added[2].AsBool());
  EXPECT_FALSE(added[3].AsBool());
  EXPECT_EQ(added[4].AsString(), "no class named 'NoSuchClass'");
  EXPECT_TRUE(added[5].AsBool()) << "components of inactive descendants are not found";
  EXPECT_TRUE(added[6].AsBool());
  // The same class on the active child is found, which shows that the earlier nil came from the
  // inactive object and not from the search depth.
  auto* found = child->AddComponent<MyLuaBehaviour>();
  EXPECT_EQ(LuaHelper::GetComponentInChildren(root, "MyLuaBehaviour"), found);
  EXPECT_EQ(LuaHelper::GetComponent(nullptr, "MyLuaBehaviour"), nullptr);
}

TEST_F(LuaHelperTest, ScriptCallbacksWithByteStringsAndJsonText) {
  StartedHost();
  auto& state = State();
  // A received packet keeps its whole array: the function sees the length, the log
  // the array.
  std::shared_ptr<std::uint8_t[]> block(new std::uint8_t[8]{'a', 'b', 'c', 0, 0, 0, 0, 0});
  // The byte string shares ownership of the block. 8 is the size of the array and 3 the length of
  // the content, so the script sees "abc" while the log line reports 8.
  Pello::ByteString packet(std::shared_ptr<const std::uint8_t>(block, block.get()), 8, 3);
  Run("function onData(data) seen = data end");
  engine::LogCapture log;
  EXPECT_STACK_BALANCED(state, LuaHelper::OnCallLuaFunc(packet, lua::ScriptCallback<Pello::ByteString>(
                                                                    *State().GetFunction("onData"))));
  EXPECT_EQ(Run("return seen")[0].AsString(), "abc");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "OnCallLuaFunc length:>>8"));

  auto noArray = Run(R"(
    local ran = false
    local ok, err = pcall(Tessaro.LuaHelper.OnCallLuaFunc, nil, function() ran = true end)
    return ran, ok, tostring(err):match('holds no array'))");
  EXPECT_TRUE(noArray[0].AsBool()) << "the function runs before the error";
  EXPECT_FALSE(noArray[1].AsBool());
  EXPECT_EQ(noArray[2].AsString(), "holds no array");

  // Earlier warnings must go, because the entries are counted and indexed below.
  log.Clear();
  // The last call passes no function; it must be accepted and still write its log line, hence
  // three entries for two results.
  auto json = Run(R"(
    local got = {}
    Tessaro.LuaHelper.OnJsonCallFunc('', function(text) got[#got + 1] = '[' .. text .. ']' end)
    Tessaro.LuaHelper.OnJsonCallFunc('{"é":"tok"}', function(text) got[#got + 1] = text end)
    Tessaro.LuaHelper.OnJsonCallFunc('{}')
    return table.concat(got, ' '))");
  EXPECT_EQ(json[0].AsString(), "[] {\"é\":\"tok\"}");
  auto entries = log.Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].text, "OnJsonCallback data:>> lenght:>>0");
  // The length counts characters, not bytes: {"é":"tok"} has 11 characters but takes 12 bytes in
  // UTF-8. The JSON text itself stays out of the log.
  EXPECT_EQ(entries[1].text, "OnJsonCallback data:>> lenght:>>11");
  EXPECT_EQ(entries[0].level, LogLevel::Warning);
}

// These helpers work on plain byte arrays, so no host is started.
TEST_F(LuaHelperTest, TextBytesAndArrayCopy) {
  EXPECT_EQ(LuaHelper::ByteToUtf8(LuaHelper::Utf8ToByte("héllo €")), "héllo €");
  struct Case {
    std::string bytes;
    std::string text;
  };
  // U+FFFD, the replacement character, encoded in UTF-8.
  const std::string bad = "\xEF\xBF\xBD";
  // A lone bad byte and a cut-off three-byte sequence give one replacement each. The overlong C0
  // AF gives two and the encoded surrogate ED A0 80 three, since no byte there continues a valid
  // start. The last case is valid and passes unchanged. The literal after \xFF is split because b
  // is a hex digit and would be read as part of the escape.
  for (const Case& c : {Case{"a\xFF" "b", "a" + bad + "b"}, Case{"\xE2\x82", bad}, Case{"\xC0\xAF", bad + bad},
                        Case{"\xED\xA0\x80", bad + bad + bad}, Case{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}})
    EXPECT_EQ(LuaHelper::ByteToUtf8(lua::ByteArray(std::string_view(c.bytes))), c.text);

  lua::ByteArray src(std::string_view("0123456789"));
  lua::ByteArray dst(std::string_view("abcdef"));
  // Takes "234" from position 2 and writes it over "bcd".
  LuaHelper::ArrayCopy(src, 2, dst, 1, 3);
  EXPECT_EQ(dst.view(), "a234ef");
  // The source window must be read as it was before the copy: "01234" lands at position 2. Copying
  // byte by byte from the front would reread its own output and give "0101010789".
  LuaHelper::ArrayCopy(src, 0, src, 2, 5);  // overlapping windows of one array
  EXPECT_EQ(src.view(), "0101234789");
  // A zero-length copy may start exactly at the end of both arrays, 10 and 6; position 11 is
  // refused below even for no bytes.
  LuaHelper::ArrayCopy(src, 10, dst, 6, 0);
  struct Bad {
    int64_t srcPos, dstPos, len;
  };
  // 8 + 3 passes the source's 10 bytes and 4 + 3 the target's 6. With INT64_MAX the sum of
  // position and length would overflow, so the range check cannot depend on that sum.
  for (const Bad& b : {Bad{-1, 0, 1}, Bad{0, -1, 1}, Bad{0, 0, -1}, Bad{8, 0, 3}, Bad{0, 4, 3}, Bad{11, 0, 0},
                       Bad{INT64_MAX, 0, 2}})
    EXPECT_THROW(LuaHelper::ArrayCopy(src, b.srcPos, dst, b.dstPos, b.len), std::out_of_range)
        << b.srcPos << " " << b.dstPos << " " << b.len;
  // The refused copies wrote nothing.
  EXPECT_EQ(dst.view(), "a234ef");
}

TEST_F(LuaHelperTest, ArrayCopyAndTextFromTheScripts) {
  StartedHost();
  // "ello" replaces four of the five dots. The second copy would need source bytes 4 and 5 of a
  // five-byte array, and the C++ exception reaches the script as an error pcall can catch.
  auto result = Run(R"(
    local H = Tessaro.LuaHelper
    local src, dst = H.Utf8ToByte('hello'), H.Utf8ToByte('.....')
    H.ArrayCopy(src, 1, dst, 0, 4)
    local ok, err = pcall(H.ArrayCopy, src, 4, dst, 0, 2)
    return H.ByteToUtf8(dst), ok, tostring(err):match('leave the source array'))");
  EXPECT_EQ(result[0].AsString(), "ello.");
  EXPECT_FALSE(result[1].AsBool());
  EXPECT_EQ(result[2].AsString(), "leave the source array");
}

TEST_F(LuaHelperTest, LoadSpriteModelClonesTheTemplateAtThePlace) {
  // The bundle name is lower case while the URI says Model/Npc/npc; the asset name after the path
  // keeps its case.
  engine::AssetBundleWriter writer("model/npc/npc");
  writer.AddTemplate("npc@CarLight", {{"name", "CarLight"}});
  ASSERT_TRUE(writer.WriteTo(Packaged() + "model/npc/npc"));
  StartedHost(R"(
    function onModel(clone, uri) got = {clone = clone, uri = uri, n = 1} end)");
  auto* resources = LuaHelper::GetResManager();
  Run("Tessaro.LuaHelper.LoadSpriteModel('Model/Npc/npc@CarLight', {x = 2, y = 3}, onModel)");
  // Loading takes several frames, and got is set only when the answer comes.
  ASSERT_TRUE(TickUntil([this] { return !Run("return got")[0].isNil(); }));
  auto got = Run("return got.clone, got.uri, got.clone.name");
  auto* clone = got[0].AsObject<engine::SceneObject>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(got[1].AsString(), "Model/Npc/npc@CarLight");
  EXPECT_EQ(clone->transform()->position().x, 2);
  EXPECT_EQ(clone->transform()->position().y, 3);
  EXPECT_EQ(clone->transform()->position().z, 0);
  // Released in the answer: the bundle's count is where it was before the request.
  ASSERT_TRUE(resources->loadedAssetBundles().contains("model/npc/npc"));
  // Release lowers the count to 0 but leaves the bundle in the manager's map.
  EXPECT_EQ(resources->loadedAssetBundles().at("model/npc/npc")->m_ReferencedCount, 0);

  // A missing asset: the function gets nil and the URI, and the bundle is released too.
  Run("got = nil Tessaro.LuaHelper.LoadSpriteModel('Model/Npc/npc@Nothing', {x = 0, y = 0}, onModel)");
  // The chunk cleared got before asking again; without that this wait would end at once on the
  // first answer.
  ASSERT_TRUE(TickUntil([this] { return !Run("return got")[0].isNil(); }));
  auto missing = Run("return got.clone == nil, got.uri");
  EXPECT_TRUE(missing[0].AsBool());
  EXPECT_EQ(missing[1].AsString(), "Model/Npc/npc@Nothing");
  EXPECT_EQ(resources->loadedAssetBundles().at("model/npc/npc")->m_ReferencedCount, 0);

  // The host form.
  engine::SceneObject* hostClone = nullptr;
  // A separate flag marks the answer, because a null clone is itself a possible answer.
  bool answered = false;
  LuaHelper::LoadSpriteModel("Model/Npc/npc@CarLight", {5, 6}, [&](engine::SceneObject* c) {
    answered = true;
    hostClone = c;
  });
  ASSERT_TRUE(TickUntil([&] { return answered; }));
  ASSERT_NE(hostClone, nullptr);
  EXPECT_EQ(hostClone->transform()->position().x, 5);
}

}  // namespace
