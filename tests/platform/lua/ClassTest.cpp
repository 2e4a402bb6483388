// Bound classes: members, properties, inheritance, merging, overloads, engine and
// host objects, and the error boundary between host and scripts.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/engine/core/Math.h"
#include "platform/engine/core/Object.h"
#include "platform/lua/Class.h"
#include "platform/lua/State.h"
#include "tests/support/LuaStack.h"

namespace {

using lua::Class;

// --- Host classes ----------------------------------------------------------------

int countersAlive = 0;

// Counts live instances in `countersAlive`, which the ownership test uses to see what the
// collector has freed. The declared copy constructor and destructor suppress an implicit move
// constructor, so moving a Counter also goes through the counted copy.
struct Counter {
  explicit Counter(int start = 0) : value(start) { ++countersAlive; }
  // A copy must be counted because the destructor counts it down again; without the increment the
  // tally would fall below the number of live objects. `limit` needs no copying, as its
  // initialiser gives 99 each time.
  Counter(const Counter& other) : value(other.value), label(other.label) { ++countersAlive; }
  ~Counter() { --countersAlive; }

  // Returns the value after the addition, so two calls in a row show that the same object was
  // changed.
  int Add(int n) { return value += n; }
  int count() const { return value; }
  void setCount(int n) { value = n; }
  static int Twice(int v) { return 2 * v; }

  int value = 0;
  std::string label;
  // Being const, it can be bound with `Field` but not written: it gets a getter and no setter.
  const int limit = 99;
};

// Backs the static property "total". It outlives a single test, so `SetUp` puts it back to 0.
int total = 0;

// Not bound in `SetUp`. Tests that need it register it themselves, which lets one of them try to
// bind Square while its base is still unknown.
struct Shape {
  virtual ~Shape() = default;
  virtual std::string Name() const { return "shape"; }
  int Sides() const { return sides; }
  int sides = 0;
};

// Sets the inherited `sides` and overrides `Name`, so a script can show both that base members are
// found and that a call bound as `&Shape::Name` still dispatches virtually.
struct Square : Shape {
  Square() { sides = 4; }
  std::string Name() const override { return "square"; }
  double Area() const { return 4.0; }
};

struct Util {};

// --- Engine objects --------------------------------------------------------------

class Node : public engine::Object {
 public:
  using Object::Object;
  std::string_view className() const override { return "Node"; }
  // Marks the object destroyed while its C++ storage stays valid, so a test can go on using its
  // address afterwards.
  void Kill() { MarkDestroyed(); }
  std::string Where() const { return "node " + name(); }
};

class Special : public Node {
 public:
  using Node::Node;
  int Power() const { return 9; }
};

// Deliberately never given to `Class`, so an instance has to be served by a bound ancestor, here
// Special.
class Unbound : public Special {
 public:
  using Special::Special;
};

class ClassTest : public testsupport::LuaTest {
 protected:
  // Runs before each test, so every body starts with Test.Counter, Test.Node and Test.Special
  // bound. Node has to be registered before Special, because naming an unbound base is a
  // registration error.
  void SetUp() override {
    countersAlive = 0;
    total = 0;
    // `Constructor<int>` is what scripts call as `New`. A property given a getter alone, such as
    // "doubled" or "version", is read-only.
    Class<Counter>(state, "Test.Counter")
        .Constructor<int>()
        .Method("Add", &Counter::Add)
        .Static("Twice", &Counter::Twice)
        .Property("count", &Counter::count, &Counter::setCount)
        .Property("doubled", [](const Counter& c) { return c.value * 2; })
        .Field("value", &Counter::value)
        .Field("label", &Counter::label)
        .Field("limit", &Counter::limit)
        .StaticProperty("total", [] { return total; }, [](int v) { total = v; })
        .StaticProperty("version", [] { return 3; })
        .Constant("Zero", 0)
        .Enum<int>("Mode", {{"Fast", 1}, {"Slow", 2}});
    Class<Node>(state, "Test.Node")
        .Method("Where", &Node::Where)
        .Property("name", [](const Node& n) { return n.name(); });
    Class<Special, Node>(state, "Test.Special").Method("Power", &Special::Power);
  }
};

TEST_F(ClassTest, MethodsStaticsPropertiesAndConstantsShareTheClassTable) {
  // The counter starts at 5. `c:Add(2)` gives 7, and the dot call, which passes the object
  // explicitly, gives 8. Adding 10 through the "count" property leaves 18, so "doubled" reads 36.
  auto r = Run(R"(
    local c = Test.Counter.New(5)
    local a = c:Add(2)
    local b = Test.Counter.Add(c, 1)
    c.count = c.count + 10
    c.label = 'hi'
    Test.Counter.total = 7
    return a, b, c.value, c.doubled, c.label, c.limit, Test.Counter.Twice(4),
           Test.Counter.total, Test.Counter.version, Test.Counter.Zero, Test.Counter.Mode.Slow, c.Zero
  )");
  ASSERT_EQ(r.size(), 12u);
  EXPECT_EQ(r[0].AsNumber(), 7);
  EXPECT_EQ(r[1].AsNumber(), 8);
  EXPECT_EQ(r[2].AsNumber(), 18);
  EXPECT_EQ(r[3].AsNumber(), 36);
  EXPECT_EQ(r[4].AsString(), "hi");
  EXPECT_EQ(r[5].AsNumber(), 99);
  EXPECT_EQ(r[6].AsNumber(), 8);
  EXPECT_EQ(r[7].AsNumber(), 7);
  // Looks at the host variable itself: the script's assignment must have run the setter, not
  // merely stored a 7 in the class table.
  EXPECT_EQ(total, 7);
  EXPECT_EQ(r[8].AsNumber(), 3);
  EXPECT_EQ(r[9].AsNumber(), 0);
  EXPECT_EQ(r[10].AsNumber(), 2);
  EXPECT_EQ(r[11].AsNumber(), 0);  // statics are reachable through instances too
}

TEST_F(ClassTest, TheApiCanBeListedByWalkingTheTables) {
  // Methods, statics, constants and enums are plain keys of the class table. Instance properties
  // sit in `__get` and `__set` of the object's metatable, static ones in those of the class
  // table's own metatable. The keys are sorted because `pairs` promises no order.
  auto r = Run(R"(
    local function keys(t) local out = {} for k in pairs(t) do out[#out + 1] = k end table.sort(out) return table.concat(out, ',') end
    local c = Test.Counter.New(1)
    return keys(Test.Counter), keys(getmetatable(c).__get), keys(getmetatable(c).__set),
           keys(getmetatable(Test.Counter).__get), keys(Test)
  )");
  EXPECT_EQ(r[0].AsString(), "Add,Mode,New,Twice,Zero");
  EXPECT_EQ(r[1].AsString(), "count,doubled,label,limit,value");
  // "doubled" and "limit" are missing here although they have getters; that absence is what makes
  // them read-only.
  EXPECT_EQ(r[2].AsString(), "count,label,value");
  EXPECT_EQ(r[3].AsString(), "total,version");
  EXPECT_EQ(r[4].AsString(), "Counter,Node,Special");
}

TEST_F(ClassTest, WritesToReadOnlyOrUnknownMembersAreScriptErrors) {
  // The newline puts the assignment on the chunk's second line, so the expected position is
  // `test:2` and not the line of the constructor call.
  EXPECT_EQ(ErrorOf("local c = Test.Counter.New(1)\nc.doubled = 3"),
            "test:2: property 'doubled' of Test.Counter is read-only");
  EXPECT_EQ(ErrorOf("local c = Test.Counter.New(1) c.limit = 3"),
            "test:1: property 'limit' of Test.Counter is read-only");
  EXPECT_EQ(ErrorOf("local c = Test.Counter.New(1) c.nope = 3"), "test:1: Test.Counter has no property 'nope' to set");
  EXPECT_EQ(ErrorOf("Test.Counter.version = 4"), "test:1: static property 'version' of Test.Counter is read-only");
  // Reading an unknown member gives nil as with an ordinary table; writing one is the error.
  EXPECT_TRUE(Run("local c = Test.Counter.New(1) return c.nope")[0].isNil());
}

TEST_F(ClassTest, BaseClassMembersAreFoundThroughTheDerivedClass) {
  // The unary plus turns the lambda into a plain function pointer. Shape is registered before
  // Square, which names it as its base.
  Class<Shape>(state, "Test.Shape")
      .Constructor(+[] { return std::make_shared<Shape>(); })
      .Method("Name", &Shape::Name)
      .Property("sides", &Shape::Sides)
      .Static("Kind", [] { return std::string("geometry"); })
      .StaticProperty("count", [] { return 12; });
  Class<Square, Shape>(state, "Test.Square")
      .Constructor<>()
      .Method("Area", &Square::Area);
  // The last result compares the method fetched through an instance with the one in the class
  // table: both lookups must give the same function value.
  auto r = Run(R"(
    local s = Test.Square.New()
    return s:Name(), s.sides, s:Area(), Test.Square.Kind(), Test.Square.count, Test.Shape.Name(s), s.Area == Test.Square.Area
  )");
  EXPECT_EQ(r[0].AsString(), "square");  // the host's virtual call
  EXPECT_EQ(r[1].AsNumber(), 4);
  EXPECT_EQ(r[2].AsNumber(), 4);
  EXPECT_EQ(r[3].AsString(), "geometry");
  EXPECT_EQ(r[4].AsNumber(), 12);
  EXPECT_EQ(r[5].AsString(), "square");
  EXPECT_TRUE(r[6].AsBool());
  // A base object does not pass for a derived one. With the dot call the object itself is argument
  // #1.
  EXPECT_EQ(ErrorOf("Test.Square.Area(Test.Shape.New())"),
            "test:1: bad argument #1 to 'Test.Square.Area' (Test.Square expected, got Test.Shape)");
}

TEST_F(ClassTest, SeveralBindingsFilesAddToOneClassTable) {
  // Repeating the same type and name reopens the table and adds to it. `Class<void>` adds to it
  // without naming a type, and the two "Net" enums merge, so Wifi and Cell are both found
  // afterwards.
  Class<Util>(state, "Tessaro.Util").Static("Md5", [](std::string s) { return "md5:" + s; });
  Class<Util>(state, "Tessaro.Util").Static("IsIPv6", [] { return false; }).Enum<int>("Net", {{"Wifi", 1}});
  Class<void>(state, "Tessaro.Util").Static("CallMethod", [](std::string m) { return m; }).Enum<int>("Net", {{"Cell", 2}});
  auto r = Run("local U = Tessaro.Util return U.Md5('a'), U.IsIPv6(), U.CallMethod('x'), U.Net.Wifi, U.Net.Cell");
  EXPECT_EQ(r[0].AsString(), "md5:a");
  EXPECT_FALSE(r[1].AsBool());
  EXPECT_EQ(r[2].AsString(), "x");
  EXPECT_EQ(r[3].AsNumber(), 1);
  EXPECT_EQ(r[4].AsNumber(), 2);

  // Conflicts are registration errors.
  EXPECT_THROW(Class<Util>(state, "Tessaro.Util").Static("Md5", [](std::string s) { return s; }), lua::Error);
  // The name already belongs to Util, so another type cannot take it. The next line is the
  // reverse: Util is already bound and cannot get a second name.
  EXPECT_THROW(Class<Counter>(state, "Tessaro.Util"), lua::Error);
  EXPECT_THROW(Class<Util>(state, "Tessaro.Other"), lua::Error);
  // "Md5" is already a function in this table; a constant may not replace it.
  EXPECT_THROW(Class<Util>(state, "Tessaro.Util").Constant("Md5", 1), lua::Error);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument. Neither `SetUp` nor this test registers Shape.
  EXPECT_THROW((Class<Square, Shape>(state, "Test.Square")), lua::Error);  // base not bound
  // Makes `Plain` a number, so there is no table in which "Plain.Thing" could be placed.
  Run("Plain = 3");
  EXPECT_THROW(Class<void>(state, "Plain.Thing"), lua::Error);
}

TEST_F(ClassTest, MembersAddedLaterReachExistingObjectsOfDerivedClasses) {
  Class<Shape>(state, "Test.Shape").Method("Name", &Shape::Name);
  Class<Square, Shape>(state, "Test.Square").Constructor<>();
  // Stored in a global so that the same object is still there after the base class has grown.
  Run("square = Test.Square.New()");
  // "sides" is not bound yet, so it reads as nil even though the C++ object already holds 4.
  EXPECT_EQ(Run("return square:Name(), square.sides")[1].kind(), lua::Value::Kind::Nil);
  // Another bindings file gives the base class a property and a method.
  Class<Shape>(state, "Test.Shape").Property("sides", &Shape::Sides).Method("Twice", [](const Shape& s) {
    return 2 * s.sides;
  });
  auto r = Run("return square.sides, square:Twice(), square:Name()");
  EXPECT_EQ(r[0].AsNumber(), 4);
  EXPECT_EQ(r[1].AsNumber(), 8);
  EXPECT_EQ(r[2].AsString(), "square");
}

TEST_F(ClassTest, UnqualifiedNamesAreGlobalsAndTuplesAreSeveralResults) {
  Class<void>(state, "MapMgr").Static("Split", [](std::string uri) {
    // In 'Model/Npc/npc@CarLight' the '@' is at index 13: the first part is the 13 characters
    // before it and the second starts at 14. The tuple reaches the script as two results, not as a
    // table.
    auto at = uri.find('@');
    return std::tuple<std::string, std::string>(uri.substr(0, at), uri.substr(at + 1));
  });
  auto r = Run("local bundle, asset = MapMgr.Split('Model/Npc/npc@CarLight') return bundle, asset, _G.MapMgr ~= nil");
  EXPECT_EQ(r[0].AsString(), "Model/Npc/npc");
  EXPECT_EQ(r[1].AsString(), "CarLight");
  EXPECT_TRUE(r[2].AsBool());
}

// Only int(lua_State*) is called against the C API; an int function of a value or a
// flag, which could also take the pointer, gets its arguments.
TEST_F(ClassTest, FunctionsReturningIntOfAValueAreBoundFunctions) {
  Class<void>(state, "Conv")
      .Static("OfValue", [](lua::Value v) { return v.kind() == lua::Value::Kind::Number ? static_cast<int>(v.AsNumber()) : -1; })
      .Static("OfFlag", [](bool b) { return b ? 1 : 0; })
      .Static("Raw", [](lua_State* L) -> int {
        // `lua_gettop` is evaluated before the push, so it yields the 3 arguments. The returned 1
        // is the number of results under the C API; treated as an ordinary int function, `Raw`
        // would hand that 1 to the script as its value.
        lua_pushinteger(L, lua_gettop(L));
        return 1;
      });
  auto r = Run("return Conv.OfValue(7), Conv.OfValue('x'), Conv.OfFlag(false), Conv.Raw(1, 2, 3)");
  EXPECT_EQ(r[0].AsNumber(), 7);
  EXPECT_EQ(r[1].AsNumber(), -1);
  EXPECT_EQ(r[2].AsNumber(), 0);
  EXPECT_EQ(r[3].AsNumber(), 3);
}

TEST_F(ClassTest, OverloadsAreChosenByCountThenByType) {
  // The two-parameter overloads differ in what may follow the first argument: an optional int, or
  // any number of extras, whose count goes into the answer.
  Class<void>(state, "Test.Over")
      .Static("F", [] { return std::string("none"); })
      .Static("F", [](int) { return std::string("int"); })
      .Static("F", [](double) { return std::string("float"); })
      .Static("F", [](const std::string&) { return std::string("string"); })
      .Static("F", [](engine::Vector2) { return std::string("vec2"); })
      .Static("F", [](engine::Vector3) { return std::string("vec3"); })
      .Static("F", [](Node*) { return std::string("node"); })
      .Static("F", [](Special*) { return std::string("special"); })
      .Static("F", [](int, std::optional<int>) { return std::string("int,opt"); })
      .Static("F", [](const std::string&, lua::VarArgs rest) { return "rest" + std::to_string(rest.values.size()); });
  Node node("n");
  Special special("s");
  state.Globals().Set("node", &node);
  state.Globals().Set("special", &special);
  struct Case {
    const char* args;
    const char* chosen;
  };
  // 3 is integral and fits an int, while 3.5 and 2^40 do not and go to the double overload. '3'
  // stays a string although it could convert. A Special object also matches `Node*` but gets the
  // closer class, whereas nil fits both pointers and goes to the one registered first. An explicit
  // nil still counts as an argument, so "1, nil" selects the two-parameter form.
  const Case cases[] = {
      {"", "none"},          {"3", "int"},        {"3.5", "float"},         {"2^40", "float"},  // out of int range
      {"'3'", "string"},     {"{x=1, y=2}", "vec2"}, {"{x=1, y=2, z=3}", "vec3"}, {"node", "node"},
      {"special", "special"}, {"nil", "node"},     {"1, 2", "int,opt"},      {"1, nil", "int,opt"},
      {"'a', 1", "rest1"},   {"'a', 1, 2, 3", "rest3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(std::string("return Test.Over.F(") + c.args + ")")[0].AsString(), c.chosen);
  }
  EXPECT_EQ(ErrorOf("Test.Over.F(true)"), "test:1: no overload of 'Test.Over.F' matches the arguments (boolean)");
  EXPECT_EQ(ErrorOf("Test.Over.F(true, 2)"), "test:1: no overload of 'Test.Over.F' matches the arguments (boolean, number)");
  // 1.5 is no int, which rules out the (int, optional) overload. The string overload takes it as
  // text and leaves the 2 as its one extra argument.
  EXPECT_EQ(Run("return Test.Over.F(1.5, 2)")[0].AsString(), "rest1");  // a number converts to a string
}

TEST_F(ClassTest, EngineObjectsKeepOneUserdataAndTheirMostDerivedClass) {
  Node node("a");
  Unbound unbound("u");  // its class is not bound: the nearest bound one serves
  // `rawequal` bypasses any `__eq` metamethod, so true means one and the same userdata. Table keys
  // depend on that: `seen[node]` below would miss if each push made a new userdata.
  auto same = Run("return function(a, b) return a == b, rawequal(a, b) end")[0].AsFunction();
  auto r = same.CallMulti(&node, engine::Ref<Node>(&node));
  EXPECT_TRUE(r[0].AsBool());
  EXPECT_TRUE(r[1].AsBool());
  state.Globals().Set("node", &node);
  // The cast leaves Node as the static type, so `unbound:Power()` works only if the binding looks
  // at the object's actual class.
  state.Globals().Set("unbound", static_cast<Node*>(&unbound));
  auto k = Run(R"(
    local seen = {[node] = 'yes'}
    return seen[node], node:Where(), node.name, unbound:Power(), unbound:Where(), tostring(node)
  )");
  EXPECT_EQ(k[0].AsString(), "yes");
  EXPECT_EQ(k[1].AsString(), "node a");
  EXPECT_EQ(k[2].AsString(), "a");
  EXPECT_EQ(k[3].AsNumber(), 9);
  EXPECT_EQ(k[4].AsString(), "node u");
  EXPECT_EQ(k[5].AsString(), "a (Node)");
  // Values read back are the same objects.
  EXPECT_EQ(state.Globals().Get<Node*>("unbound"), &unbound);
  // The object pushed as a `Node*` can be read back as the more derived pointer, because it really
  // is a Special. The plain node below is not, and the read throws instead of giving null.
  EXPECT_EQ(state.Globals().Get<Special*>("unbound"), &unbound);
  EXPECT_THROW(state.Globals().Get<Special*>("node"), lua::TypeError);
}

TEST_F(ClassTest, DestroyedEngineObjectsReadAsNoneAndRefuseCalls) {
  Node node("gone");
  state.Globals().Set("node", &node);
  state.Globals().SetFunction("isNone", [](Node* n) { return n == nullptr; });
  // The global already holds a userdata made while the node was alive; the checks below are about
  // that one.
  node.Kill();
  EXPECT_EQ(ErrorOf("local w = node:Where()"), "test:1: 'Test.Node.Where' called on a destroyed Test.Node");
  EXPECT_EQ(ErrorOf("return node.name"), "test:1: 'Test.Node.name' called on a destroyed Test.Node");
  // As an ordinary `Node*` argument the destroyed object arrives as null and the function runs. As
  // the object of a method or property it is refused, as above.
  auto r = Run("return isNone(node), tostring(node)");
  EXPECT_TRUE(r[0].AsBool());
  EXPECT_EQ(r[1].AsString(), "destroyed Test.Node");
  // Pushing a destroyed object gives nil.
  state.Globals().Set("again", &node);
  EXPECT_TRUE(Run("return again == nil")[0].AsBool());
  // A method's own object may not be nil, unlike a `Node*` parameter, for which nil is a valid
  // argument.
  EXPECT_EQ(ErrorOf("Test.Node.Where(nil)"), "test:1: bad argument #1 to 'Test.Node.Where' (Test.Node expected, got nil)");
  EXPECT_EQ(ErrorOf("Test.Node.Where(3)"), "test:1: bad argument #1 to 'Test.Node.Where' (Test.Node expected, got 3)");
}

TEST_F(ClassTest, HostObjectsAreOwnedByScriptsAndFreedByTheCollector) {
  // `a` is a local, so nothing reaches it once the chunk has ended; `keep` is a global and
  // survives. Both still count as alive until a collection runs, hence 2 and then 1.
  Run("local a = Test.Counter.New(1) keep = Test.Counter.New(2)");
  EXPECT_EQ(countersAlive, 2);
  state.CollectGarbage();
  EXPECT_EQ(countersAlive, 1);

  // Shared with the host: the host's handle keeps it; pushing it twice gives one userdata.
  auto shared = std::make_shared<Counter>(10);
  state.Globals().Set("shared", shared);
  state.Globals().Set("shared2", shared);
  EXPECT_TRUE(Run("return rawequal(shared, shared2)")[0].AsBool());
  // Clearing both globals drops the script's share of the object. After the collection the host's
  // handle must still see 10 + 5 = 15.
  Run("shared:Add(5) shared = nil shared2 = nil");
  state.CollectGarbage();
  EXPECT_EQ(shared->value, 15);
  // By value: the script gets a copy.
  state.Globals().Set("copy", Counter(4));
  Run("copy:Add(1)");
  // The stored copy went from 4 to 5. The Counter read back here is a temporary, gone by the end
  // of the statement, so it does not affect the count checked last.
  EXPECT_EQ(state.Globals().Get<Counter>("copy").value, 5);
  EXPECT_EQ(state.Globals().Get<std::shared_ptr<Counter>>("keep")->value, 2);
  // Closing the state releases what the globals "copy" and "keep" still held.
  state.Close();
  EXPECT_EQ(countersAlive, 1);  // only the host's `shared` is left
}

TEST_F(ClassTest, HostExceptionsBecomeScriptErrorsAtTheCallingLine) {
  // Has no `std::exception` base and so no `what()` text; the error can only name the function
  // that threw.
  struct NotStd {};
  Class<void>(state, "Test.Fail")
      .Static("Throw", [](std::string text) -> int { throw std::runtime_error(text); })
      .Static("Odd", []() -> int { throw NotStd{}; })
      .Static("Raw", [](lua_State* L) -> int { return luaL_error(L, "raw %d", 7); });
  EXPECT_EQ(ErrorOf("local x = 1\nTest.Fail.Throw('boom')"), "test:2: boom");
  EXPECT_EQ(ErrorOf("Test.Fail.Odd()"), "test:1: unknown host exception in 'Test.Fail.Odd'");
  EXPECT_EQ(ErrorOf("Test.Fail.Raw()"), "test:1: raw 7");
  // Scripts can catch them like any error, and the state goes on working.
  auto r = Run("local ok, err = pcall(Test.Fail.Throw, 'caught') return ok, err, Test.Counter.Twice(2)");
  EXPECT_FALSE(r[0].AsBool());
  EXPECT_EQ(r[1].AsString(), "caught");
  EXPECT_EQ(r[2].AsNumber(), 4);
}

TEST_F(ClassTest, MethodCallsReportArgumentsAsScriptsCountThem) {
  // With a colon call the object is not counted, so 'x' is argument #1. With a dot call the object
  // is itself argument #1.
  EXPECT_EQ(ErrorOf("local c = Test.Counter.New(1) c:Add('x')"),
            "test:1: bad argument #1 to 'Test.Counter.Add' (integer in [-2147483648, 2147483647] expected, got string)");
  EXPECT_EQ(ErrorOf("local c = Test.Counter.New(1) c.Add('x', 1)"),
            "test:1: bad argument #1 to 'Test.Counter.Add' (Test.Counter expected, got string)");
  // The count check does include the object: `Add` takes 2, and the colon call without arguments
  // supplies 1.
  EXPECT_EQ(ErrorOf("Test.Counter.New(1):Add()"), "test:1: 'Test.Counter.Add' takes 2 arguments, got 1");
}

// Static variables bound by pointer: read and written in place, const ones read-only.
std::string channelName = "none";
int channelId = 0;
constexpr int kChannelLimit = 8;

TEST_F(ClassTest, StaticVariablesAreReadAndWrittenInPlace) {
  Class<void>(state, "Test.Vars")
      .StaticProperty("name", &channelName)
      .StaticProperty("id", &channelId)
      .StaticProperty("limit", &kChannelLimit);
  // Assigned after the binding, so the script sees "google" and 3 only if it reads through the
  // pointers. Values copied at registration would give "none" and 0.
  channelName = "google";
  channelId = 3;
  auto r = Run("local before = Test.Vars.name .. Test.Vars.id .. Test.Vars.limit "
               "Test.Vars.name = 'apple' Test.Vars.id = 7 return before");
  EXPECT_EQ(r[0].AsString(), "google38");
  EXPECT_EQ(channelName, "apple");
  EXPECT_EQ(channelId, 7);
  EXPECT_EQ(ErrorOf("Test.Vars.limit = 9"), "test:1: static property 'limit' of Test.Vars is read-only");
  EXPECT_EQ(ErrorOf("Test.Vars.id = 1.5"),
            "test:1: bad argument #1 to 'Test.Vars.id' (integer in [-2147483648, 2147483647] expected, got 1.5)");
  // The value is checked before it is stored, so the refused 1.5 leaves the 7 in place.
  EXPECT_EQ(channelId, 7);
}

// The query behind reflection by name: instance properties of a bound class or its bases.
TEST_F(ClassTest, HasPropertyAnswersForBoundObjectsOnly) {
  Class<Shape>(state, "Test.Shape").Property("sides", &Shape::Sides);
  Class<Square, Shape>(state, "Test.Square").Constructor<>();
  Run("probe = Test.Counter.New(1) square = Test.Square.New()");
  lua_State* L = state.raw();
  struct Case {
    const char* global;
    const char* name;
    bool has;
  };
  // "Add" is a method and "total" a static property, so neither counts as an instance property.
  // "sides" is found through Square's base. The last two globals are a plain table and nil, which
  // must answer false without an error.
  const Case cases[] = {
      {"probe", "count", true},     {"probe", "label", true},   {"probe", "Add", false},
      {"probe", "total", false},    {"probe", "nothing", false}, {"square", "sides", true},
      {"Test", "count", false},     {"nope", "count", false},
  };
  for (const Case& c : cases) {
    // Pushes one value, nil for the unknown global, which the pop below removes so that the stack
    // stays level from case to case.
    lua_getglobal(L, c.global);
    EXPECT_EQ(lua::HasProperty(L, -1, c.name), c.has) << c.global << "." << c.name;
    lua_pop(L, 1);
  }
}

}  // namespace
