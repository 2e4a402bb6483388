// Tessaro.Util as the scripts call it: overloads, optional callbacks, properties,
// the host lists and maps, and host errors as script errors.

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/scripthost/LuaHelper.h"
#include "framework/util/UtilScriptData.h"
#include "resources/ResourceManager.h"
#include "platform/engine/assets/AssetBundleWriter.h"
#include "platform/engine/core/Log.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/render/Camera.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

namespace fs = std::filesystem;

class UtilBindingsTest : public testsupport::LuaHostTest {
 protected:
  // loadFinish lives outside the fixture, so a value left by an earlier test would carry over
  // without this reset.
  UtilBindingsTest() { Tessaro::Util::loadFinish = false; }
};

TEST_F(UtilBindingsTest, FilesAndDigests) {
  StartedHost();
  Run("calls = {}");
  // The file holds eight bytes, three of byte-order mark and five of text, so the text and length
  // checks below can tell decoded from raw reading.
  dir.Write("persistent/a/one.txt", "\xEF\xBB\xBFhello");
  testsupport::StackBalance balance(State());
  // The failing calls go through pcall so that their outcome comes back as ordinary results. The
  // error text is searched with the plain flag, since its parentheses would otherwise count as
  // pattern characters. The escapes 239, 187 and 191 are the mark's bytes in decimal: md5file must
  // hash the file as stored, mark included.
  auto r = Run(R"(
    local U = Tessaro.Util
    local base = U.DataPath
    U.MakePathExist(base .. '/b/c')
    U.CopyDir(base .. '/a', base .. '/b/c')
    local ok, err = pcall(U.md5file, base .. '/missing')
    local okCopy = pcall(U.CopyDir, base .. '/none', base .. '/x')
    return base, U.FileExists(base .. '/b/c/one.txt'), U.DirExists(base .. '/b'), U.GetFileText(base .. '/a/one.txt'),
           U.GetFileLength(base .. '/a/one.txt'), U.GetFileLength(base .. '/missing'), U.md5(''),
           U.md5file(base .. '/a/one.txt') == U.md5('\239\187\191hello'), ok, tostring(err):find('md5file() fail, error:', 1, true) ~= nil,
           okCopy)");
  EXPECT_EQ(r[0].AsString(), dir.str() + "/persistent");
  EXPECT_TRUE(r[1].AsBool());
  EXPECT_TRUE(r[2].AsBool());
  EXPECT_EQ(r[3].AsString(), "hello") << "the byte-order mark is honoured";
  // The length counts stored bytes, 3 + 5, and reaches the script as a string.
  EXPECT_EQ(r[4].AsString(), "8");
  // A missing file has length "0" and raises no error, unlike md5file on the same path.
  EXPECT_EQ(r[5].AsString(), "0");
  EXPECT_EQ(r[6].AsString(), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_TRUE(r[7].AsBool());
  EXPECT_FALSE(r[8].AsBool());
  EXPECT_TRUE(r[9].AsBool()) << "the error reaches the script with its message";
  EXPECT_FALSE(r[10].AsBool());
}

// Scripts delete, write and read only inside the application's folders; a path that
// leaves them, by "..", by an absolute name or through a link, is refused and logged.
TEST_F(UtilBindingsTest, ScriptFilePathsStayInTheApplicationFolders) {
  StartedHost();
  testsupport::TempDir outside;
  const std::string victim = outside.Write("victim.txt", "keep").string();
  fs::create_directories(outside.path() / "folder");
  // The data folder has to exist before links can be made in it.
  fs::create_directories(dir.path() / "persistent");
  // One link leads to a file and the other to a folder, so a path can leave the data folder at its
  // last part or part way along.
  fs::create_symlink(victim, dir.path() / "persistent/link");
  fs::create_symlink(outside.path(), dir.path() / "persistent/out");
  // climb: the victim's folder reached from the data folder by "..".
  Run("outside = '" + outside.str() + "' local U = Tessaro.Util "
      "climb = U.DataPath .. '/' .. string.rep('../', select(2, U.DataPath:gsub('/', ''))) .. outside:sub(2)");
  // The climb path has one "../" for each slash in DataPath, enough to reach the root: three for a
  // folder such as /tmp/x/persistent. The outside path follows without its leading slash. Such a
  // path begins with the data folder's own name, so comparing the start of the text would not
  // catch it.
  const std::vector<std::string> refused{
      "U.FileDelete(outside .. '/victim.txt')",
      "U.FileDelete(climb .. '/victim.txt')",
      "U.FileDelete(U.DataPath .. '/out/victim.txt')",
      "U.DelDir(outside .. '/folder', true)",
      "U.DelDir(U.DataPath .. '/out/folder', true)",
      "U.MakePathExist(outside .. '/made')",
      "U.CopyDir(U.DataPath, outside .. '/copy')",
      "U.GetFileText(outside .. '/victim.txt')",
      "U.GetFileText(U.DataPath .. '/link')",
      "U.GetFileContent(climb .. '/victim.txt')",
      "U.GetFileLength(U.DataPath .. '/out/victim.txt')",
      "U.md5file(U.DataPath .. '/link')",
  };
  for (const auto& call : refused) {
    SCOPED_TRACE(call);
    engine::LogCapture log;
    testsupport::StackBalance balance(State());
    // Wrapping the call in a function lets pcall catch the refusal and hand its message back for
    // the checks.
    auto r = Run("local U = Tessaro.Util local ok, err = pcall(function() return " + call +
                 " end) return ok, tostring(err)");
    EXPECT_FALSE(r[0].AsBool()) << "refused with a script error";
    // The message is checked as well as the failure, because an unrelated error, such as a file
    // that cannot be opened, would also make pcall return false.
    EXPECT_NE(r[1].AsString().find("outside the application's folders"), std::string::npos) << r[1].AsString();
    EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error, "outside the application's folders"));
  }
  // The errors alone would not show that nothing happened first, so the outside folder is
  // inspected after all the calls.
  EXPECT_EQ(testsupport::ReadFile(victim), "keep");
  EXPECT_TRUE(fs::is_directory(outside.path() / "folder"));
  EXPECT_FALSE(fs::exists(outside.path() / "made"));
  EXPECT_FALSE(fs::exists(outside.path() / "copy"));
  // A link inside the folders is deleted itself; what it points to stays.
  Run("Tessaro.Util.FileDelete(Tessaro.Util.DataPath .. '/link') Tessaro.Util.DelDir(Tessaro.Util.DataPath .. '/out', true)");
  // symlink_status looks at the link itself, whereas a plain exists would follow it to its target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "persistent/link")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "persistent/out")));
  EXPECT_EQ(testsupport::ReadFile(victim), "keep");
  // Even the recursive delete of the link must not descend through it, or this folder would be
  // gone.
  EXPECT_TRUE(fs::is_directory(outside.path() / "folder"));
}

TEST_F(UtilBindingsTest, ValuesRandomNumbersAndContainers) {
  StartedHost();
  Run("calls = {}");
  testsupport::StackBalance balance(State());
  // The script gathers all its results in one return, so the indexes below follow that list. The
  // pcall comes last because it yields a status and then an error, and only in last place are both
  // kept without shifting other results.
  auto r = Run(R"(
    local U = Tessaro.Util
    local ints = {}
    for i = 1, 20 do ints[#ints + 1] = U.Random(1, 2) end
    local f = U.Random(0.5, 0.75)
    local list = U.ListString()
    list:Add('a') list:Add('b')
    local values = U.ListStringToList(list)
    local dict = U.NewIntDict()
    dict:Add('hp', 10)
    local okDup = pcall(dict.Add, dict, 'hp', 11)
    local okMissing, err = pcall(U.GetObjectFromDict, Tessaro.ValueDict.New(), 'k')
    local vd = Tessaro.ValueDict.New()
    vd:Add('list', values)
    vd:Add('none', nil)
    return U.Int(2.5), U.Int(3.5), U.Int('17'), U.Int(), U.Float(1.005), U.Long('9007199254740'),
           table.concat(ints), f >= 0.5 and f <= 0.75, list.Count, list:Get(1), values.Count, dict:Get('hp'), okDup,
           okMissing, U.GetListFromDict(vd, 'list'):Get(0), U.GetListFromDict(vd, 'none') == nil,
           U.Uid('1_2_345'), U.Uid('plain'), type(U.GetTime()), pcall(U.Int, {}))");
  // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(r[0].AsNumber(), 2);
  EXPECT_EQ(r[1].AsNumber(), 4);
  EXPECT_EQ(r[2].AsNumber(), 17);
  EXPECT_EQ(r[3].AsNumber(), 0) << "no value gives 0";
  // In single precision 1.005 is about 1.004999995, just under the midpoint between 1.00 and 1.01,
  // so it goes down.
  EXPECT_FLOAT_EQ(static_cast<float>(r[4].AsNumber()), 1.0f) << "rounded from the single-precision value";
  // The number is too large for 32 bits but still exact in a double.
  EXPECT_EQ(r[5].AsNumber(), 9007199254740.0);
  // The integer form leaves out its upper bound, so a range of 1 to 2 can give nothing but 1. The
  // fractional form would show up as decimals in the joined text.
  EXPECT_EQ(r[6].AsString(), std::string(20, '1')) << "integral numbers pick the integer form";
  EXPECT_TRUE(r[7].AsBool());
  EXPECT_EQ(r[8].AsNumber(), 2);
  // Host lists count from 0, unlike Lua tables, so index 1 is the second item.
  EXPECT_EQ(r[9].AsString(), "b");
  EXPECT_EQ(r[10].AsNumber(), 2);
  // The value is read after the refused duplicate Add, so the first value must have stayed.
  EXPECT_EQ(r[11].AsNumber(), 10);
  EXPECT_FALSE(r[12].AsBool());
  EXPECT_FALSE(r[13].AsBool());
  EXPECT_EQ(r[14].AsString(), "a");
  // A key stored with nil gives nil back, while a key that was never added raises an error in the
  // check above.
  EXPECT_TRUE(r[15].AsBool());
  // Uid keeps what follows the last underscore, and the whole text when there is none.
  EXPECT_EQ(r[16].AsString(), "345");
  EXPECT_EQ(r[17].AsString(), "plain");
  EXPECT_EQ(r[18].AsString(), "number");
  EXPECT_FALSE(r[19].AsBool());
}

TEST_F(UtilBindingsTest, HierarchyPlatformAndLogging) {
  StartedHost();
  Run("calls = {}");
  auto* root = Engine().CreateSceneObject("root");
  auto* a = Engine().CreateSceneObject("a", root);
  Engine().CreateSceneObject("b", a);
  Engine().CreateSceneObject("peer", root);
  engine::LogCapture log;
  testsupport::StackBalance balance(State());
  auto r = Run(R"(
    local U = Tessaro.Util
    return U.NetAvailable, U.IsWifi, U.PlatformID(), '[' .. U.SystemFontName() .. ']', U.ConvertToUtf8Str('A\t%'),
           U.CheckEnvironment(), U.CheckRuntimeFile())");
  EXPECT_TRUE(r[0].AsBool());
  EXPECT_TRUE(r[1].AsBool());
  EXPECT_EQ(r[2].AsNumber(), 2);
  EXPECT_EQ(r[3].AsString(), "[]");
  // Each byte becomes a percent sign and its hex value, the plain letter included. There is no
  // padding, so the tab is %9 and not %09.
  EXPECT_EQ(r[4].AsString(), "%41%9%25");
  EXPECT_TRUE(r[5].AsBool());
  EXPECT_EQ(r[6].AsNumber(), 0);

  // The object and transform forms of Child and Peer.
  auto& state = State();
  // A failed call, an empty result list and a nil first result all become nullptr; the order of
  // the tests keeps each access valid.
  auto Object = [&](std::optional<std::vector<lua::Value>> results) -> engine::Object* {
    return results && !results->empty() && !(*results)[0].isNil() ? (*results)[0].AsObject() : nullptr;
  };
  EXPECT_EQ(Object(state.CallByName("Tessaro.Util.Child", root, "a/b")), a->transform()->Find("b")->sceneObject());
  EXPECT_EQ(Object(state.CallByName("Tessaro.Util.Child", root->transform(), "a")), a);
  // Peer looks beside the given object, under its parent, so starting from a finds its sibling.
  auto* peer = Object(state.CallByName("Tessaro.Util.Peer", a, "peer"));
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(peer->name(), "peer");
  EXPECT_EQ(Object(state.CallByName("Tessaro.Util.Peer", root, "a")), nullptr) << "a root has no parent";
  state.CallByName("Tessaro.Util.ClearChild", root->transform());
  // The children are counted after a frame, which gives their destruction time to complete.
  Tick();
  EXPECT_EQ(root->transform()->childCount(), 0u);

  Run("Tessaro.Util.Log('i') Tessaro.Util.LogWarning('w') Tessaro.Util.LogError('e')");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "i"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "w"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "e"));
}

TEST_F(UtilBindingsTest, TextAssetsReachTheScriptFunctionsAndTweensComeBackAsHandles) {
  engine::AssetBundleWriter writer("config/demo");
  writer.AddText("demo@cfg", R"({"name": "demo"})");
  // The bundle and its manifest are in place before the host starts and the resource manager is
  // initialized.
  ASSERT_TRUE(writer.WriteTo(Packaged() + "config/demo"));
  Manifest({"config/demo"});
  StartedHost();
  Run("calls = {}");
  bool ready = false;
  Tessaro::LuaHelper::GetResManager()->Initialize("StreamingAssets", std::function<void()>([&] { ready = true; }));
  // The callback sets a local by reference, so the test waits for it here, and the loads below
  // start with the manager ready.
  ASSERT_TRUE(TickUntil([&] { return ready; }));
  // Four requests give three records: the third has no callback and must simply be accepted. The
  // language callback records its argument count, which tells a call without arguments from a call
  // with nil.
  Run(R"(
    Tessaro.Util.GetjsonFile('config/demo@cfg', function(text) record('json ' .. text) end)
    Tessaro.Util.GetjsonFile('config/demo@missing', function(text) record('json ' .. text) end)
    Tessaro.Util.GetjsonFile('config/demo@cfg')
    Tessaro.Util.GetLanguage('config/demo@missing', function(...) record('lang ' .. select('#', ...)) end))");
  ASSERT_TRUE(TickUntil([&] { return Calls().size() >= 3; }));
  auto calls = Calls();
  // The loads may finish in another order than they were requested, so the records are sorted
  // before comparing.
  std::sort(calls.begin(), calls.end());
  // A missing asset still reaches the callback, as "{}" from GetjsonFile and with no argument from
  // GetLanguage.
  EXPECT_EQ(calls, (std::vector<std::string>{"json {\"name\": \"demo\"}", "json {}", "lang 0"}));

  auto* moved = Engine().CreateSceneObject("moved");
  auto& state = State();
  auto tween = state.CallByName("Tessaro.Util.DOMove", moved->transform(), 1.0, 2.0, 0.0, 1.0);
  ASSERT_TRUE(tween && tween->size() == 1);
  EXPECT_EQ((*tween)[0].kind(), lua::Value::Kind::HostObject);
  // No frame passes after DOMove, so the tween is still active and the kill reports one.
  auto killed = state.CallByName("Tessaro.Util.DOKill", moved->transform(), false);
  ASSERT_TRUE(killed && killed->size() == 1);
  EXPECT_EQ((*killed)[0].AsNumber(), 1);
  EXPECT_FALSE(state.DoString("return pcall(Tessaro.Util.DOMove, nil, 1, 2, 3, 1)", "test")[0].AsBool());

  // The camera's orthographic size, on the engine's tween runner, with the update
  // callback on every step.
  auto* camera = Engine().CreateSceneObject("camera")->AddComponent<engine::Camera>();
  camera->setOrthographicSize(5);
  // The tween is started from a script function so that its update callback is a Lua closure over
  // a global counter.
  Run("zooms = 0 function zoom(camera) Tessaro.Util.DOOrthoSize(camera, 9, 2, function() zooms = zooms + 1 end) end");
  ASSERT_TRUE(state.CallByName("zoom", camera));
  Tick(50);  // one second of frames
  // Half of the two seconds has passed, so the size should be midway from 5 to 9; the tolerance
  // allows for a frame more or less.
  EXPECT_NEAR(camera->orthographicSize(), 7, 0.1);
  // With 50 frames to the second the tween needs about 100, so 110 carry it past its end, where
  // the size must rest at 9.
  Tick(60);
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 9);
  EXPECT_GE(Run("return zooms")[0].AsNumber(), 50);
  EXPECT_FALSE(state.DoString("return pcall(Tessaro.Util.DOOrthoSize, nil, 1, 1)", "test")[0].AsBool());
}

}  // namespace
