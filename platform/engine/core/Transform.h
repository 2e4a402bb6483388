#pragma once
// Position, rotation and scale of a scene object, and its place in the tree.
// Every scene object has exactly one, created with it.

#include <string_view>

#include "platform/engine/core/Component.h"
#include "platform/engine/core/Math.h"

namespace engine {

class Transform final : public Component {
 public:
  std::string_view className() const override { return "Transform"; }

  Transform* parent() const;
  // Moves the object under a new parent (none: a root). With keepWorld, the world
  // position, rotation and scale stay as they were.
  void SetParent(Transform* parent, bool keepWorld = true);
  size_t childCount() const;
  Transform* GetChild(size_t index) const;
  // Relative path of child names ("a/b"); includes inactive objects.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();

  Vector3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vector3 v) { localPosition_ = v; }
  Quaternion localRotation() const { return localRotation_; }
  void setLocalRotation(Quaternion q) { localRotation_ = q; }
  Vector3 localScale() const { return localScale_; }
  void setLocalScale(Vector3 v) { localScale_ = v; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vector3 degrees) { localRotation_ = Quaternion::Euler(degrees); }

  Vector3 position() const;
  void setPosition(Vector3 world);
  Quaternion rotation() const;
  void setRotation(Quaternion world);
  Vector3 lossyScale() const;
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vector3 degrees) { setRotation(Quaternion::Euler(degrees)); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  void Translate(Vector3 delta) { setPosition(position() + delta); }

  std::unique_ptr<Component> Clone() const override;

 private:
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
