// The script-facing API as the scripts find it after the update start: every bound
// member of every class under its exact name, and the binding list's order.

#include <gtest/gtest.h>

#include "core/AppConst.h"
#include "platform/lua/BindingList.h"
#include "tests/framework/LuaHostFixture.h"

namespace {

// Pins the script-facing surface by exact name, kind and value, so renaming a bound member or
// changing a listed constant fails here before a script trips over it. The first test reads the
// process-wide binding list and needs no running host. The other two start the host, then look
// members up in the class tables from C++ or evaluate them inside a script chunk and compare the
// returned values.
class LuaBindingsTest : public testsupport::LuaHostTest {};

TEST_F(LuaBindingsTest, TheListRunsLibrariesInOrderAndKeepsAPlaceForAReplacedEntry) {
  auto& list = lua::BindingList::Instance();
  std::vector<std::string> names;
  for (const auto& entry : list.entries()) names.push_back(entry.name);
  EXPECT_EQ(names, (std::vector<std::string>{"engine", "framework", "framework.util", "framework.threads",
                                              "resources", "services"}));
  // Adding under a name already present replaces that entry where it stands: the size stays 6 and
  // "framework" stays at index 1. Passing the entry's own bind function back leaves the shared
  // list working as before for later tests.
  list.Add("framework", list.entries()[1].bind);
  EXPECT_EQ(list.entries().size(), 6u);
  EXPECT_EQ(list.entries()[1].name, "framework");
}

TEST_F(LuaBindingsTest, EveryScriptFacingMemberIsThereUnderItsName) {
  StartedHost();
  auto& state = State();
  // Functions (methods and static functions) live in the class tables; properties
  // are read through them.
  const std::map<std::string, std::vector<std::string>> functions{
      {"Tessaro.LuaManager",
       {"InitPatcher", "InitStart", "DoFile", "DoString", "DoExists", "CallFunction", "GetLuaTable", "LuaGC", "Close",
        "ReLoadBundle", "UnloadAllAssetBundles"}},
      {"Tessaro.GameManager",
       {"OnResourceInited", "CheckExtractResource", "AddMask", "AddRes", "GetResDic", "CaptureScreen"}},
      {"Tessaro.LuaHelper",
       {"GetPanelManager", "GetResManager", "GetNetManager", "GetSoundManager", "GetGameManager", "GetSDKManager",
        "GetGoogleTranslationManager", "GetLuaManager", "GetObjectPoolManager", "GetTimerManager", "GetType",
        "GetComponent", "AddComponent", "GetComponentInChildren", "OnCallLuaFunc", "OnJsonCallFunc", "Utf8ToByte",
        "ByteToUtf8", "ArrayCopy", "LoadSpriteModel"}},
      {"Tessaro.Util",
       {"CallMethod", "ParseBundleAssetURI", "GetBundleAssetURI", "HasExABFile", "GetFilePath", "GetABFileURI",
        "LoadABFromFile", "LoadAsset", "LoadAllAsset", "LoadSubAsset", "LoadExAssetsConfig", "isExAssetResource",
        "FileExists", "DirExists", "FileDelete", "DelDir", "MakePathExist", "CopyDir", "GetRelativePath",
        "GetFileText", "GetFileLength", "GetFileContent", "PrintLogToFile", "md5", "md5file", "Int", "Long", "Float",
        "Random", "Uid", "GetTime", "ListString", "ListStringToList", "NewStringDict", "NewIntDict",
        "GetObjectFromDict", "GetListFromDict", "GetFieldChecker", "Child", "Peer", "ClearChild", "PlatformID",
        "SystemFontName", "Log", "LogWarning", "LogError", "ConvertToUtf8Str", "CheckEnvironment",
        "CheckRuntimeFile", "ClearMemory", "GetLanguage", "GetjsonFile", "DOMove", "DOShakePosition", "DORotate", "DOOrthoSize",
        "DOBlendableMoveBy", "DOBlendableRotateBy", "DOScale", "DOKill", "DOComplete"}},
      {"Tessaro.ThreadManager", {"AddEvent"}},
      {"ThreadEvent", {"New"}},
      {"WebRequestDownLoad", {"DownLoad", "GetfileLength"}},
      {"Tessaro.Zipper", {"New", "UnZipFile"}},
      {"engine.Application", {"Quit"}},
      {"Tessaro.LuaBehaviour", {"AddClick", "RemoveClick", "ClearClick"}},
      {"Tessaro.ResourceManager",
       {"Initialize", "LoadABFromFile", "UnloadAssetBundle", "LoadPrefab", "LoadMaterial", "Load"}},
      {"SDKManager", {"DoGameEvent", "GetDeveiceUUID", "GetDeveiceNotchScreenHeight", "OnGameSDKCallBack"}},
      {"MaskInfo", {"New"}},
      {"Tessaro.ObjRes", {"New"}},
  };
  for (const auto& [cls, members] : functions) {
    // A missing class table ends the test, since nothing can be read from it, while a missing
    // member only records a failure and the loop goes on to name the rest.
    auto table = state.ClassTable(cls);
    ASSERT_TRUE(table) << cls;
    // Reading as a plain lua::Value keeps the kind visible, so an absent member or a property that
    // took a function's name shows up as a mismatch.
    for (const auto& member : members)
      EXPECT_EQ(table->Get<lua::Value>(member).kind(), lua::Value::Kind::Function) << cls << "." << member;
  }
  // Everything is joined into one comma-separated string. table.concat accepts only strings and
  // numbers, hence tostring around the booleans. For addresses, roots and device values only the
  // type is compared, so their content can differ between set-ups. A name counts as writable if
  // the assignment raises no error or the value changes; a write that is silently ignored
  // therefore fails too, and the offending names are appended after the flag so the failure
  // message shows them.
  auto constants = Run(R"(
    local A = Tessaro.AppConst
    local values = {A.AppName, A.LuaTempDir, A.UIDir, A.AppPrefix, '[' .. A.ExtName .. ']', A.AssetDir, A.ExAssetDir,
                    tostring(A.DebugMode), tostring(A.UpdateMode), tostring(A.LuaByteMode), tostring(A.LuaBundleMode),
                    tostring(A.LoadSceneByBundle), tostring(A.IsArbResource), tostring(A.IsEditModel),
                    tostring(A.IsRtl), A.AppVersion, A.UseVostrelSdk, A.GetSupportLanguage, A.GetDefaultLanguage,
                    type(A.WebUrl), type(A.FrameworkRoot), type(A.ResourcesRoot), type(A.getDeviceUUID),
                    type(A.getdeviceName), type(A.GetUpdateUrl), type(A.AccountServer), type(A.AccountBackServer),
                    type(A.PaymentAddr), type(A.UplaodUrl), A.TimerInterval == nil and 'no TimerInterval' or 'x',
                    A.GameFrameRate == nil and 'no GameFrameRate' or 'x'}
    A.SocketPort = 9001 A.SocketAddress = '127.0.0.1' A.UserId = 'u'
    values[#values + 1] = A.SocketPort .. ' ' .. A.SocketAddress .. ' ' .. A.UserId
    local C = Tessaro.SDKConfig
    values[#values + 1] = C.SDK_Default .. ' ' .. C.SDK_Tamsel .. ' ' .. C.SDK_Tamsel_TEST .. ' ' .. C.SDK_FELLOR_EN2_TEST
    local written = {}
    for _, name in ipairs({'AppName', 'LuaTempDir', 'UIDir', 'AppPrefix', 'ExtName', 'AssetDir', 'WebUrl',
                           'ExAssetDir', 'DebugMode', 'AppVersion', 'GetDefaultLanguage'}) do
      local before = A[name]
      if pcall(function() A[name] = 'x' end) or A[name] ~= before then written[#written + 1] = name end
    end
    values[#values + 1] = 'readonly ' .. tostring(#written == 0) .. table.concat(written, ' ')
    SDKManager.currentChannel = 3
    values[#values + 1] = SDKManager.currentChannel .. ' ' .. SDKManager.accountChannel .. ' ' .. SDKManager.moneyChannel
    return table.concat(values, ','))");
  // The supported-language value contains commas of its own, so this text has more comma-separated
  // parts than the script has values; count by the script's list when adding one.
  EXPECT_EQ(constants[0].AsString(),
            "Tessaro,Lua/,UI/,Tessaro_,[],StreamingAssets,ExAssets,false,true,true,true,true,false,false,true,4252,"
            "0,en,cn,arb,tw,tr,de,fr,es,ru,en,string,string,string,string,string,string,string,string,string,string,"
            "no TimerInterval,no GameFrameRate,9001 127.0.0.1 u,0 1 2 44,readonly true,3 vostrel default");
  // The script's assignment has to reach the host's variable, not just a field on the script side.
  EXPECT_EQ(Tessaro::AppConst::SocketPort, 9001);
  // These statics outlive the engine and ResetHost does not name them, so they are put back by
  // hand; otherwise a later test in the same process would start with port 9001.
  Tessaro::AppConst::SocketPort = 0;
  Tessaro::AppConst::SocketAddress.clear();
  Tessaro::AppConst::UserId.clear();
}

TEST_F(LuaBindingsTest, UriHelpersAndTheResourceManagerFromTheScripts) {
  engine::AssetBundleWriter writer("ui/common");
  writer.AddText("hello", "hi there");
  // The bundle is on disk before the host starts.
  ASSERT_TRUE(writer.WriteTo(Packaged() + "ui/common"));
  StartedHost();
  // In the first URI the part before '@' is the bundle, the last path segment up to '$' is the
  // asset with its mark, and the text after '$' is the sub-asset: "ui/icons/flag", "flag@cn",
  // "cn_small". The second call swaps the mark for '#', so 'x/y#z' gives "x/y" and "y#z". The
  // variable text is true only if the bundle loaded and the resource manager has no manifest,
  // because == binds tighter than and; Initialize is not called in this test.
  auto result = Run(R"(
    local U = Tessaro.Util
    local b, a, s = U.ParseBundleAssetURI('ui/icons/flag@cn$cn_small')
    local b2, a2 = U.ParseBundleAssetURI('x/y#z', '#')
    local bundle = U.LoadABFromFile('ui/common')
    local text = bundle and Tessaro.LuaHelper.GetResManager().assetBundleManifest == nil
    local ok, err = pcall(U.GetBundleAssetURI, 'a@b', '@@')
    return b, a, s, b2, a2, U.GetBundleAssetURI('atlas/common$btn_ok'), U.GetFilePath('ui/common', true),
           bundle.name, text, ok, U.isExAssetResource('k'))");
  EXPECT_EQ(result[0].AsString(), "ui/icons/flag");
  EXPECT_EQ(result[1].AsString(), "flag@cn");
  EXPECT_EQ(result[2].AsString(), "cn_small");
  EXPECT_EQ(result[3].AsString(), "x/y");
  EXPECT_EQ(result[4].AsString(), "y#z");
  // A URI without the mark comes back unchanged.
  EXPECT_EQ(result[5].AsString(), "atlas/common$btn_ok");
  // The path resolves to the packaged directory, where the writer put the bundle.
  EXPECT_EQ(result[6].AsString(), Packaged() + "ui/common");
  EXPECT_EQ(result[7].AsString(), "ui/common");
  EXPECT_TRUE(result[8].AsBool());
  EXPECT_FALSE(result[9].AsBool()) << "a mark is one character";
  EXPECT_FALSE(result[10].AsBool());
}

}  // namespace
