/*
 * Holds the logical geometry of a UI object and copies it to the display node. Setters store their
 * values and then run ApplyToNode, which recomputes the node from scratch, or ApplyLayout, which
 * also raises the layout event. SetupFromXML feeds the same setters from attributes, and the
 * tweens call SetScale and SetXY or write alpha. Dispose undoes the ties to parent, stage, tweens
 * and handles in that order.
 */
#include "platform/gui/UIObject.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <string>
#include <typeinfo>

#include "platform/engine/core/Engine.h"
#include "platform/engine/tween/TweenRunner.h"
#include "platform/gui/Stage.h"
#include "platform/gui/UIComponent.h"
#include "platform/gui/Window.h"

namespace gui {

namespace {

// The whole text must be one finite number once outer spaces are cut: " 12 " gives 12, while
// "12px", an empty text and "inf" fail.
bool ParseFloat(std::string_view text, float& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

}  // namespace

// Splits at the first comma, so "1,2,3" fails on its second half. Both outputs stay untouched on
// failure, which lets callers pass the empty value of a missing attribute.
bool ParsePair(std::string_view text, float& a, float& b) {
  auto comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  float x, y;
  if (!ParseFloat(text.substr(0, comma), x) || !ParseFloat(text.substr(comma + 1), y)) return false;
  a = x;
  b = y;
  return true;
}

UIObject::UIObject() : UIObject(std::make_unique<DisplayNode>()) {}

UIObject::UIObject(std::unique_ptr<DisplayNode> node) : node_(std::move(node)) {
  node_->owner = this;
  // Inside the constructor the virtual HandleLayoutApplied resolves to the empty one here, not to
  // a subclass's override.
  ApplyToNode();
}

UIObject::~UIObject() = default;

void UIObject::ApplyToNode() {
  DisplayNode& n = *node_;
  n.name = name();
  n.size = {width_, height_};
  n.pivot = {pivotX_ * width_, pivotY_ * height_};
  // As an anchor, x and y name the pivot, so the node's corner is moved back by it: x 200, width
  // 100 and pivot 0.5 put the node at 150. The node's z is kept.
  n.position = {x_ - (pivotAsAnchor_ ? n.pivot.x : 0), y_ - (pivotAsAnchor_ ? n.pivot.y : 0), n.position.z};
  n.ReleasePivotScale();
  n.scale = {scaleX_, scaleY_, 1};
  n.rotation.z = rotation_;
  n.visible = visible_;
  n.touchable = touchable_;
  // Taken before HandleLayoutApplied, which may still move the node.
  srcPos_ = n.position;
  HandleLayoutApplied();
}

void UIObject::ApplyLayout() {
  ApplyToNode();
  // A handler may dispose of the object: the list lives until it returns.
  if (onLayoutSizeChanged_ && !destroyed()) onLayoutSizeChanged_->Call();
}

EventCallbacks& UIObject::layoutSizeChanged() {
  if (!onLayoutSizeChanged_) onLayoutSizeChanged_ = std::make_unique<EventCallbacks>();
  return *onLayoutSizeChanged_;
}

bool UIObject::isWinType() const {
  // The answer is cached, so do not ask from a base constructor: the type there is still the
  // base's, and 0 would stick.
  if (winType_ < 0) winType_ = typeid(*this) == typeid(ScriptWindow) ? 1 : 0;
  return winType_ == 1;
}

void UIObject::SetXY(float x, float y) {
  x_ = x;
  y_ = y;
  ApplyLayout();
}

void UIObject::SetSize(float width, float height) {
  // A negative size means nothing; it counts as empty.
  width = std::max(0.0f, width);
  height = std::max(0.0f, height);
  // An unchanged size raises no event and skips HandleSizeChanged, unlike SetXY and SetScale,
  // which raise the event on each call.
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  ApplyLayout();
  HandleSizeChanged();
}

void UIObject::SetPivot(float x, float y, bool asAnchor) {
  pivotX_ = x;
  pivotY_ = y;
  pivotAsAnchor_ = asAnchor;
  ApplyToNode();
}

void UIObject::SetScale(float x, float y) {
  scaleX_ = x;
  scaleY_ = y;
  ApplyLayout();
}

void UIObject::setRotation(float degrees) {
  rotation_ = degrees;
  ApplyToNode();
}

void UIObject::setVisible(bool visible) {
  visible_ = visible;
  ApplyToNode();
}

void UIObject::setTouchable(bool touchable) {
  touchable_ = touchable;
  ApplyToNode();
}

void UIObject::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(this);
}

// Empty when the object has no parent and there is no stage, or the stage does not hand it over.
std::unique_ptr<UIObject> UIObject::Detach() {
  if (parent_) return parent_->ReleaseChild(this);
  if (auto* stage = Stage::TryGet()) return stage->Release(this);
  return nullptr;
}

void UIObject::ConstructFromXML(const pugi::xml_node&) {}

void UIObject::SetupFromXML(const pugi::xml_node& e) {
  if (auto a = e.attribute("id")) id = a.value();
  if (auto a = e.attribute("name")) setName(a.value());
  float a = 0, b = 0;
  if (ParsePair(e.attribute("size").value(), a, b)) {
    SetSize(a, b);
    // Read back from the fields, after negative values were cut to 0.
    sourceWidth_ = width_;
    sourceHeight_ = height_;
  }
  if (ParsePair(e.attribute("xy").value(), a, b)) SetXY(a, b);
  if (ParsePair(e.attribute("pivot").value(), a, b)) SetPivot(a, b, e.attribute("anchor").as_bool());
  if (ParsePair(e.attribute("scale").value(), a, b)) SetScale(a, b);
  if (auto r = e.attribute("rotation")) setRotation(r.as_float());
  if (auto v = e.attribute("alpha")) alpha = v.as_float(1);
  if (auto v = e.attribute("visible")) setVisible(v.as_bool(true));
  if (auto v = e.attribute("touchable")) setTouchable(v.as_bool(true));
  if (auto v = e.attribute("tag")) tag = v.as_int();
  // The name reaches the node only through ApplyToNode, so this pass is needed when no geometry
  // attribute was given.
  ApplyToNode();
}

void UIObject::Dispose() {
  if (destroyed()) return;
  // From here self may be the sole owner and keeps the object alive for the rest of the call.
  auto self = Detach();
  node_->RemoveFromParent();
  engine::TweenRunner::Get().Kill(this);
  if (auto* engine = engine::Engine::TryGet()) engine->Destroy(this);
  if (!self) return;  // owned by someone who frees it
  // The stage takes the memory over, so callers further up the stack can still return through this
  // object. Without a stage it is freed on leaving this function, so an override should call the
  // base last.
  if (auto* stage = Stage::TryGet()) stage->Bury(std::move(self));
}

// The lambdas hold a handle, so a late call on a disposed object does nothing. The final argument
// ties the tween to this object, which is what Dispose passes to Kill.
std::shared_ptr<engine::ValueTween<engine::Vector2>> UIObject::TweenScale(engine::Vector2 end, float duration) {
  engine::Ref<UIObject> self(this);
  return engine::TweenRunner::Get().To<engine::Vector2>(
      [self] { return self ? engine::Vector2{self->scaleX(), self->scaleY()} : engine::Vector2{}; },
      [self](const engine::Vector2& v) {
        if (self) self->SetScale(v.x, v.y);
      },
      end, duration, this);
}

std::shared_ptr<engine::ValueTween<engine::Vector2>> UIObject::TweenMove(engine::Vector2 end, float duration) {
  engine::Ref<UIObject> self(this);
  return engine::TweenRunner::Get().To<engine::Vector2>(
      [self] { return self ? engine::Vector2{self->x(), self->y()} : engine::Vector2{}; },
      [self](const engine::Vector2& v) {
        if (self) self->SetXY(v.x, v.y);
      },
      end, duration, this);
}

std::shared_ptr<engine::ValueTween<float>> UIObject::TweenFade(float end, float duration) {
  engine::Ref<UIObject> self(this);
  return engine::TweenRunner::Get().To<float>([self] { return self ? self->alpha : 0.0f; },
                                              [self](const float& v) {
                                                // Written directly, since ApplyToNode does not copy
                                                // alpha to the node.
                                                if (self) self->alpha = v;
                                              },
                                              end, duration, this);
}

}  // namespace gui
