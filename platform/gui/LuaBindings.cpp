/*
 * Exposes the toolkit's objects and services to Lua scripts, one script class or table at a time.
 * RegisterGuiLuaBindings hands BindGui to the binding list, and BindGui, given a Lua state, binds
 * the object classes first and the services after them. Many members are thin lambdas that fill in
 * omitted arguments, wrap script functions with Handler and return objects as engine::Object
 * pointers. Display nodes and layout events are reached through small handles that go back to
 * their owner on each call, while new windows, timers and hit tests go through the one Stage.
 */
#include "platform/gui/LuaBindings.h"
#include "platform/gui/Registration.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "platform/engine/assets/AssetBundle.h"
#include "platform/engine/core/ComponentRegistry.h"
#include "platform/engine/tween/Tween.h"
#include "platform/lua/BindingList.h"
#include "platform/lua/Class.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ObjectPool.h"
#include "platform/gui/Stage.h"
#include "platform/gui/SwipeGesture.h"
#include "platform/gui/TextField.h"
#include "platform/gui/UIPackage.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/Window.h"

namespace gui {
namespace {

using lua::Class;

// Checks the number before the cast, because static_cast would let a script's 3 or -1 through as
// an enum value with no name. The range has to grow along with PopupDirection and with the enum
// table bound on UI.Root.
PopupDirection ToDirection(int direction) {
  if (direction < 0 || direction > 2) throw std::invalid_argument("a popup direction is 0 (auto), 1 (down) or 2 (up)");
  return static_cast<PopupDirection>(direction);
}

// A script handler with no arguments; errors are the caller's to log.
std::function<void()> Handler(std::optional<lua::Function> f) {
  // A nil or invalid function gives an empty std::function rather than a wrapper that fails when
  // called, so setters that take an optional function can be given nil.
  if (!f || !f->valid()) return nullptr;
  // The Lua function is moved into the closure, so it stays referenced as long as the callback is
  // stored. Results of the script function are dropped.
  return [f = std::move(*f)] { f.Call<void>(); };
}

// What scripts hold of an object's display node or of its layout event: the
// object's handle, so a disposed object's node is never reached.
struct DisplayObjectHandle {
  // A Ref instead of a plain pointer, since a script may keep the handle longer than the object
  // lives.
  engine::Ref<UIObject> owner;
  // Const, yet it returns a mutable node: constness covers the handle only, which lets the
  // property getters, which take a const handle, share this accessor with the setters. The node is
  // fetched from the owner on each call and is not stored.
  DisplayNode& node() const {
    if (!owner) throw std::runtime_error("the display object's UI object is disposed");
    return owner->displayObject();
  }
};

struct LayoutEventHandle {
  engine::Ref<UIObject> owner;
  // The same check as for the display node. Add, Remove, Clear and isEmpty all pass through here,
  // so each of them raises the error once the owner is gone.
  EventCallbacks& callbacks() const {
    if (!owner) throw std::runtime_error("the event's UI object is disposed");
    return owner->layoutSizeChanged();
  }
};

// Binds the two handle types that UI.Object's displayObject and onLayoutSizeChanged return.
// Position can be written as a property, while scale is changed through SetScale or SetScaleArb,
// and rotation can only be read here, as its z component.
void BindNodes(lua::State& state) {
  Class<DisplayObjectHandle>(state, "UI.DisplayObject")
      .Property("x", [](const DisplayObjectHandle& h) { return h.node().position.x; },
                [](DisplayObjectHandle& h, float v) { h.node().position.x = v; })
      .Property("y", [](const DisplayObjectHandle& h) { return h.node().position.y; },
                [](DisplayObjectHandle& h, float v) { h.node().position.y = v; })
      .Property("position", [](const DisplayObjectHandle& h) { return h.node().position; },
                [](DisplayObjectHandle& h, engine::Vector3 v) { h.node().position = v; })
      .Property("scale", [](const DisplayObjectHandle& h) { return h.node().scale; })
      .Property("rotation", [](const DisplayObjectHandle& h) { return h.node().rotation.z; })
      .Method("SetScale", [](DisplayObjectHandle& h, float x, float y) { h.node().SetScale(x, y); })
      .Method("SetScaleArb", [](DisplayObjectHandle& h, float x, float y) { h.node().SetScaleArb(x, y); });

  // Add returns the id that Remove expects, so a script that wants to unsubscribe one handler has
  // to keep it; passing the function again would not work, as Handler wraps it anew each time.
  Class<LayoutEventHandle>(state, "UI.EventListener")
      .Method("Add", [](LayoutEventHandle& h, lua::Function f) { return h.callbacks().Add(Handler(std::move(f))); })
      .Method("Remove", [](LayoutEventHandle& h, int id) { h.callbacks().Remove(id); })
      .Method("Clear", [](LayoutEventHandle& h) { h.callbacks().Clear(); })
      .Property("isEmpty", [](const LayoutEventHandle& h) { return h.callbacks().empty(); });
}

// Registers base classes before the classes that name them as their base: Object, then Component,
// then Label, then Button and ComboBox, and likewise TextField before its two variants and Window
// before ScriptWindow. Keep that order when adding a class. Setters for one coordinate or one
// scale pass the other one's current value along, so setting x to 5 on an object at (1, 2) calls
// SetXY(5, 2).
void BindObjects(lua::State& state) {
  BindNodes(state);
  Class<UIObject, engine::Object>(state, "UI.Object")
      .Property("id", [](const UIObject& o) { return o.id; })
      .Property("x", &UIObject::x, [](UIObject& o, float v) { o.SetXY(v, o.y()); })
      .Property("y", &UIObject::y, [](UIObject& o, float v) { o.SetXY(o.x(), v); })
      .Property("width", &UIObject::width, [](UIObject& o, float v) { o.SetSize(v, o.height()); })
      .Property("height", &UIObject::height, [](UIObject& o, float v) { o.SetSize(o.width(), v); })
      .Property("scaleX", &UIObject::scaleX, [](UIObject& o, float v) { o.SetScale(v, o.scaleY()); })
      .Property("scaleY", &UIObject::scaleY, [](UIObject& o, float v) { o.SetScale(o.scaleX(), v); })
      .Property("scale", [](const UIObject& o) { return engine::Vector2{o.scaleX(), o.scaleY()}; },
                [](UIObject& o, engine::Vector2 v) { o.SetScale(v.x, v.y); })
      .Property("rotation", &UIObject::rotation, &UIObject::setRotation)
      .Property("pivotX", &UIObject::pivotX)
      .Property("pivotY", &UIObject::pivotY)
      .Property("visible", &UIObject::visible, &UIObject::setVisible)
      .Property("touchable", &UIObject::touchable, &UIObject::setTouchable)
      .Property("alpha", [](const UIObject& o) { return o.alpha; }, [](UIObject& o, float v) { o.alpha = v; })
      .Property("tag", [](const UIObject& o) { return o.tag; }, [](UIObject& o, int v) { o.tag = v; })
      .Property("parent", [](const UIObject& o) -> engine::Object* { return o.parent(); })
      .Property("onStage", &UIObject::onStage)
      .Property("resourceURL", &UIObject::resourceURL)
      .Property("displayObject", [](UIObject& o) { return std::make_shared<DisplayObjectHandle>(DisplayObjectHandle{&o}); })
      .Property("displayObjectSrcPos", &UIObject::displayObjectSrcPos)
      // Made on first use, like the subscriber list it stands for.
      .Property("onLayoutSizeChanged",
                [](UIObject& o) {
                  // The result is ignored: the call is made so that the list exists as soon as a
                  // script reads the property. The handle returned below keeps the object and not
                  // the list.
                  o.layoutSizeChanged();
                  return std::make_shared<LayoutEventHandle>(LayoutEventHandle{&o});
                })
      .Property("isWinType", &UIObject::isWinType)
      .Method("SetXY", &UIObject::SetXY)
      .Method("SetSize", &UIObject::SetSize)
      .Method("SetScale", &UIObject::SetScale)
      .Method("SetPivot", [](UIObject& o, float x, float y, std::optional<bool> asAnchor) {
        // Leaving out the third argument means false, so the pivot then does not serve as the
        // anchor.
        o.SetPivot(x, y, asAnchor.value_or(false));
      })
      .Method("RemoveFromParent", &UIObject::RemoveFromParent)
      .Method("Dispose", [](UIObject& o) { o.Dispose(); })
      .Method("LocalToGlobal", [](const UIObject& o, engine::Vector2 p) { return o.LocalToGlobal(p); })
      .Method("GlobalToLocal", [](const UIObject& o, engine::Vector2 p) { return o.GlobalToLocal(p); })
      .Method("TweenScale",
              [](UIObject& o, engine::Vector2 end, float duration) -> std::shared_ptr<engine::Tween> {
                // Scripts receive an engine::Tween, whose script members, such as SetEase and
                // OnComplete, are added at the end of BindServices.
                return o.TweenScale(end, duration);
              })
      .Method("TweenMove",
              [](UIObject& o, engine::Vector2 end, float duration) -> std::shared_ptr<engine::Tween> {
                return o.TweenMove(end, duration);
              })
      .Method("TweenFade", [](UIObject& o, float end, float duration) -> std::shared_ptr<engine::Tween> {
        return o.TweenFade(end, duration);
      });

  Class<UIComponent, UIObject>(state, "UI.Component")
      .Property("numChildren", &UIComponent::numChildren)
      .Property("opaque", [](const UIComponent& c) { return c.opaque; }, [](UIComponent& c, bool v) { c.opaque = v; })
      .Method("GetChild", [](const UIComponent& c, std::string name) -> engine::Object* { return c.GetChild(name); })
      .Method("GetChildAt", [](const UIComponent& c, int index) -> engine::Object* { return c.GetChildAt(index); })
      .Method("GetChildById", [](const UIComponent& c, std::string id) -> engine::Object* { return c.GetChildById(id); })
      .Method("GetChildIndex", [](const UIComponent& c, UIObject* child) { return c.GetChildIndex(child); })
      .Method("AddChild", [](UIComponent& c, UIObject* child) -> engine::Object* { return c.AddChild(child); })
      .Method("AddChildAt",
              [](UIComponent& c, UIObject* child, int index) -> engine::Object* { return c.AddChildAt(child, index); })
      .Method("RemoveChild",
              [](UIComponent& c, UIObject* child, std::optional<bool> dispose) -> engine::Object* {
                // Without the second argument the child is removed but not disposed, so the script
                // can add it elsewhere. A script that is done with the child has to pass true or
                // call Dispose itself.
                return c.RemoveChild(child, dispose.value_or(false));
              })
      .Method("RemoveChildAt",
              [](UIComponent& c, int index, std::optional<bool> dispose) -> engine::Object* {
                return c.RemoveChildAt(index, dispose.value_or(false));
              })
      .Method("RemoveChildren", [](UIComponent& c, std::optional<int> begin, std::optional<int> end,
                                   std::optional<bool> dispose) {
        // Called with no arguments this becomes RemoveChildren(0, -1, false), and
        // RemoveChildren(2) becomes RemoveChildren(2, -1, false).
        c.RemoveChildren(begin.value_or(0), end.value_or(-1), dispose.value_or(false));
      });

  // Image and Graph bind no members of their own; scripts work with them through what UI.Object
  // provides.
  Class<Image, UIObject>(state, "UI.Image");
  Class<Graph, UIObject>(state, "UI.Graph");
  Class<Loader, UIObject>(state, "UI.Loader")
      .Property("url", [](const Loader& l) { return l.url(); }, [](Loader& l, std::string url) { l.setUrl(std::move(url)); })
      .Property("errorState", &Loader::errorState)
      .Property("content", [](const Loader& l) -> engine::Object* { return l.content(); });

  Class<TextField, UIObject>(state, "UI.TextField")
      .Property("text", [](const TextField& t) { return t.text(); },
                [](TextField& t, std::string text) { t.setText(std::move(text)); })
      .Property("textWidth", &TextField::textWidth)
      .Property("textHeight", &TextField::textHeight)
      .Property("fontSize", [](const TextField& t) { return t.textFormat().size; },
                [](TextField& t, int size) {
                  // Works on a copy of the format and hands the whole of it back through
                  // setTextFormat, so the field learns of the change and the other settings
                  // survive. Going from size 20 to 24, for example, leaves the font name as it
                  // was.
                  auto f = t.textFormat();
                  f.size = size;
                  t.setTextFormat(f);
                })
      .Property("font", [](const TextField& t) { return t.textFormat().font; },
                [](TextField& t, std::string font) {
                  // The same copy, change and set as for fontSize, here keeping the size while the
                  // font name changes.
                  auto f = t.textFormat();
                  f.font = std::move(font);
                  t.setTextFormat(f);
                })
      .Property("isSupportArb", &TextField::isSupportArb, &TextField::setSupportArb)
      // "left", "center" or "right", as the script set it.
      .Property("align",
                [](const TextField& t) {
                  // Whatever is neither Left nor Right reads as "center".
                  return std::string(t.align() == AlignType::Left ? "left" : t.align() == AlignType::Right ? "right" : "center");
                },
                [](TextField& t, std::string a) {
                  // Only the exact lowercase words "right" and "center" are recognised. Any other
                  // string, "Right" or an empty one included, sets left alignment without an
                  // error.
                  t.setAlign(a == "right" ? AlignType::Right : a == "center" ? AlignType::Center : AlignType::Left);
                })
      .Method("UpdateRTL", &TextField::UpdateRTL)
      .Method("ResetLayout", &TextField::ResetLayout);
  Class<RichTextField, TextField>(state, "UI.RichTextField")
      .Property("ubbEnabled", &RichTextField::ubbEnabled, &RichTextField::setUbbEnabled)
      .Property("htmlText", [](const RichTextField& r) { return r.htmlText(); });
  Class<TextInput, TextField>(state, "UI.TextInput")
      .Property("maxLength", [](const TextInput& t) { return t.maxLength; }, [](TextInput& t, int n) { t.maxLength = n; })
      .Property("promptText", [](const TextInput& t) { return t.promptText; },
                [](TextInput& t, std::string s) { t.promptText = std::move(s); });

  // The names title and text lead to the same getter and setter, so writing one changes what the
  // other reads. Button and ComboBox inherit both.
  Class<Label, UIComponent>(state, "UI.Label")
      .Property("title", &Label::title, [](Label& l, std::string s) { l.setTitle(std::move(s)); })
      .Property("text", &Label::title, [](Label& l, std::string s) { l.setTitle(std::move(s)); })
      .Property("icon", &Label::icon, [](Label& l, std::string s) { l.setIcon(std::move(s)); });
  // AddClick returns an id and RemoveClick takes it, the same pairing as on UI.EventListener. The
  // handler gets no arguments, so a script that needs the button must capture it.
  Class<Button, Label>(state, "UI.Button")
      .Property("selected", [](const Button& b) { return b.selected; }, [](Button& b, bool v) { b.selected = v; })
      .Method("AddClick", [](Button& b, lua::Function f) { return b.onClick.Add(Handler(std::move(f))); })
      .Method("RemoveClick", [](Button& b, int id) { b.onClick.Remove(id); });
  // The getters for items and values return copies of the lists. Changing a list that was read
  // leaves the combo box as it is; a script has to assign the complete list again. The two lists
  // are set separately, and nothing here compares their lengths.
  Class<ComboBox, Label>(state, "UI.ComboBox")
      .Property("selectedIndex", &ComboBox::selectedIndex, &ComboBox::setSelectedIndex)
      .Property("value", &ComboBox::value)
      .Property("items", [](const ComboBox& c) { return c.items; },
                [](ComboBox& c, std::vector<std::string> items) { c.items = std::move(items); })
      .Property("values", [](const ComboBox& c) { return c.values; },
                [](ComboBox& c, std::vector<std::string> values) { c.values = std::move(values); });

  // A window made by a script is handed to the stage as a unique_ptr, and the script receives only
  // a plain pointer. The stage therefore owns the window, not Lua's garbage collector.
  Class<Window, UIComponent>(state, "UI.Window")
      .Constructor([]() -> engine::Object* { return Stage::inst().Keep(std::make_unique<Window>()); })
      .Property("contentPane", [](const Window& w) -> engine::Object* { return w.contentPane(); },
                [](Window& w, UIComponent* pane) { w.setContentPane(pane); })
      .Property("isShowing", &Window::isShowing)
      .Method("Show", &Window::Show)
      .Method("Hide", &Window::Hide)
      .Property("isRtl", &Window::isRtl)
      .Method("UpdateSupport", &Window::UpdateSupport);

  // The window class scripts make: New(), New(batching), New(batching, isArb).
  Class<ScriptWindow, Window>(state, "UI.ScriptWindow")
      .Constructor([](std::optional<bool> batching, std::optional<bool> isArb) -> engine::Object* {
        // New() makes ScriptWindow(true, false), New(false) makes ScriptWindow(false, false) and
        // New(false, true) makes ScriptWindow(false, true).
        return Stage::inst().Keep(std::make_unique<ScriptWindow>(batching.value_or(true), isArb.value_or(false)));
      })
      .Property("isArb", [](const ScriptWindow& w) { return w.isArb; }, [](ScriptWindow& w, bool v) { w.isArb = v; });

  // The root has no constructor here: scripts reach the single instance through UI.Root.inst,
  // which is read as a property and not called.
  Class<Root, UIComponent>(state, "UI.Root")
      .StaticProperty("inst", []() -> engine::Object* { return &Root::inst(); })
      .Method("SetRTL", &Root::SetRTL)
      .Method("GetRTL", &Root::GetRTL)
      .Method("ShowWindow", &Root::ShowWindow)
      .Method("HideWindow", &Root::HideWindow)
      .Enum("PopupDirection", {std::pair<std::string_view, int>{"Auto", 0}, {"Down", 1}, {"Up", 2}})
      // (popup[, target[, rtl]]) or (popup, target, direction[, rtl]).
      .Method("ShowPopup",
              [](Root& r, UIObject* popup, std::optional<UIObject*> target, std::optional<bool> rtl) {
                // The two forms differ in the type of the third argument. ShowPopup(p, t, true)
                // means right-to-left with automatic direction, while ShowPopup(p, t, 2) means
                // upward. A missing target is passed on as null.
                r.ShowPopup(popup, target.value_or(nullptr), PopupDirection::Auto, rtl.value_or(false));
              })
      .Method("ShowPopup",
              [](Root& r, UIObject* popup, UIObject* target, int direction, std::optional<bool> rtl) {
                // ToDirection runs before the call, so a bad number raises an error and no popup
                // is shown. In this form the target is a required argument.
                r.ShowPopup(popup, target, ToDirection(direction), rtl.value_or(false));
              })
      .Method("TogglePopup",
              [](Root& r, UIObject* popup, std::optional<UIObject*> target, std::optional<bool> rtl) {
                // TogglePopup mirrors both forms of ShowPopup with the same defaults; a change to
                // the arguments of one pair belongs in the other too.
                r.TogglePopup(popup, target.value_or(nullptr), PopupDirection::Auto, rtl.value_or(false));
              })
      .Method("TogglePopup",
              [](Root& r, UIObject* popup, UIObject* target, int direction, std::optional<bool> rtl) {
                r.TogglePopup(popup, target, ToDirection(direction), rtl.value_or(false));
              })
      .Method("ShowPopupLeftOrRight",
              [](Root& r, UIObject* popup, UIObject* target, std::optional<bool> rtl) {
                r.ShowPopupLeftOrRight(popup, target, rtl.value_or(false));
              })
      .Method("HidePopup", [](Root& r, std::optional<UIObject*> popup) { r.HidePopup(popup.value_or(nullptr)); })
      .Property("hasAnyPopup", &Root::hasAnyPopup);
}

// Binds what has no place in the object hierarchy. Package, Stage and Timers are tables of static
// functions without instances, whereas Panel, ObjectPool, SwipeGesture and the tween are classes
// whose members need an object.
void BindServices(lua::State& state) {
  Class<void>(state, "UI.Package")
      .Static("AddPackage",
              [](engine::AssetBundle* description, std::optional<engine::AssetBundle*> resources) -> std::optional<std::string> {
                // Scripts never hold a package itself, only its name, which is copied out here. A
                // null result turns into nil, so callers can test for failure without catching an
                // error.
                auto* p = UIPackage::AddPackage(description, resources.value_or(nullptr));
                if (!p) return std::nullopt;
                return p->name();
              })
      .Static("RemovePackage", [](std::string idOrName) { UIPackage::RemovePackage(idOrName); })
      .Static("IsLoaded", [](std::string name) { return UIPackage::GetByName(name) != nullptr; })
      .Static("GetPackageCount", &UIPackage::GetPackageCount)
      .Static("GetPackageNameAt", [](int index) -> std::optional<std::string> {
        // An index for which GetPackageAt returns null gives nil. The index is passed on as it
        // came, with no shift from Lua's habit of counting from 1.
        auto* p = UIPackage::GetPackageAt(index);
        if (!p) return std::nullopt;
        return p->name();
      })
      .Static("GetItemURL", [](std::string pkg, std::string item) { return UIPackage::GetItemURL(pkg, item); })
      .Static("CreateObject", [](std::string pkg, std::string item) -> engine::Object* {
        return UIPackage::CreateObject(pkg, item);
      })
      .Static("CreateObjectFromURL", [](std::string url) -> engine::Object* { return UIPackage::CreateObjectFromURL(url); });

  // Both sizes are read from the stage at each access, so scripts that keep them in a variable
  // have to read them again to see a change.
  Class<void>(state, "UI.Stage")
      .StaticProperty("stageWidth", [] { return Stage::inst().stageWidth(); })
      .StaticProperty("stageHeight", [] { return Stage::inst().stageHeight(); })
      .Static("ScreenToStage", [](engine::Vector2 screen) { return Stage::inst().ScreenToStage(screen); })
      // The object under a stage point, or nil over the bare stage.
      .Static("HitTest", [](engine::Vector2 point, std::optional<bool> forTouch) -> engine::Object* {
        // Leaving out the second argument tests as for a touch; pass false explicitly for the
        // other kind of test.
        return Stage::inst().HitTestObject(point, forTouch.value_or(true));
      });

  Class<UIPanel, engine::Component>(state, "UI.Panel")
      .Property("ui", [](UIPanel& p) -> engine::Object* { return p.ui(); })
      .Property("sortingOrder", &UIPanel::sortingOrder)
      .Property("packageName", [](const UIPanel& p) { return p.packageName; },
                [](UIPanel& p, std::string s) { p.packageName = std::move(s); })
      .Property("componentName", [](const UIPanel& p) { return p.componentName; },
                [](UIPanel& p, std::string s) { p.componentName = std::move(s); })
      .Method("SetSortingOrder", [](UIPanel& p, int order, std::optional<bool> applyNow) {
        // When applyNow is left out, false is passed on, so a script that needs the new order to
        // take effect at once has to pass true.
        p.SetSortingOrder(order, applyNow.value_or(false));
      });

  Class<ObjectPool>(state, "UI.ObjectPool")
      .Constructor<>()
      .Method("GetObject", [](ObjectPool& p, std::string url) -> engine::Object* { return p.GetObject(url); })
      .Method("ReturnObject", &ObjectPool::ReturnObject)
      .Method("Clear", &ObjectPool::Clear)
      .Property("count", &ObjectPool::count);

  // The gesture is held by a shared_ptr, unlike windows, which the stage keeps. Passing nil to one
  // of the SetOn methods sets an empty callback. Scripts may write position, but delta is
  // read-only.
  Class<SwipeGesture>(state, "UI.SwipeGesture")
      .Constructor([](UIObject* host) { return std::make_shared<SwipeGesture>(host); })
      .Property("position", [](const SwipeGesture& g) { return g.position; },
                [](SwipeGesture& g, engine::Vector2 v) { g.position = v; })
      .Property("delta", [](const SwipeGesture& g) { return g.delta; })
      .Method("SetOnBegin", [](SwipeGesture& g, std::optional<lua::Function> f) { g.SetOnBegin(Handler(std::move(f))); })
      .Method("SetOnMove", [](SwipeGesture& g, std::optional<lua::Function> f) { g.SetOnMove(Handler(std::move(f))); })
      .Method("SetOnEnd", [](SwipeGesture& g, std::optional<lua::Function> f) { g.SetOnEnd(Handler(std::move(f))); })
      .Method("Dispose", &SwipeGesture::Dispose);

  Class<void>(state, "UI.Timers")
      .Static("Add",
              [](float interval, int repeat, lua::Function f, std::optional<lua::Value> param) {
                // The callback casts its std::any back to lua::Value, and any_cast throws on any
                // other type. That is why an omitted param is replaced by a default lua::Value
                // instead of being left out. The script function is captured by copy, so the timer
                // holds its own reference to it.
                return Stage::inst().timers().Add(
                    interval, repeat, [f](const std::any& p) { f.Call<void>(std::any_cast<const lua::Value&>(p)); },
                    param.value_or(lua::Value()));
              })
      .Static("AddUpdate",
              [](lua::Function f, std::optional<lua::Value> param) {
                // Takes no interval or repeat count, but the parameter is wrapped and cast back
                // just as in Add, so both places have to agree on lua::Value.
                return Stage::inst().timers().AddUpdate(
                    [f](const std::any& p) { f.Call<void>(std::any_cast<const lua::Value&>(p)); },
                    param.value_or(lua::Value()));
              })
      .Static("Exists", [](int id) { return Stage::inst().timers().Exists(id); })
      .Static("Remove", [](int id) { Stage::inst().timers().Remove(id); });

  // Toolkit tweens are the engine's: members on the engine's tween handle.
  Class<engine::Tween>(state, "engine.Tween")
      .Method("SetDelay", [](engine::Tween& t, float s) { t.SetDelay(s); })
      .Method("SetEase", [](engine::Tween& t, int ease) { t.SetEase(static_cast<engine::Ease>(ease)); })
      .Method("OnComplete", [](engine::Tween& t, lua::Function f) { t.OnComplete(Handler(std::move(f))); })
      .Method("Kill", [](engine::Tween& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
      .Property("isComplete", &engine::Tween::isComplete)
      .Property("isActive", &engine::Tween::isActive)
      .Property("duration", &engine::Tween::duration);
}

// Objects come before services because the services hand out object types, such as the results of
// CreateObject and HitTest, and UI.Panel's ui.
void BindGui(lua::State& state) {
  BindObjects(state);
  BindServices(state);
}

}  // namespace

// Touches no Lua state: it registers the toolkit's classes and then passes BindGui by address, to
// be run with a state supplied by the list's user.
void RegisterGuiLuaBindings() {
  RegisterGuiClasses();
  lua::BindingList::Instance().Add("gui", &BindGui);
}

}  // namespace gui
