#pragma once
// The plain UI objects: image, graph (a placeholder that can show any node), loader
// (shows a package item, or something from elsewhere through its external-load
// hooks), label and button.

#include <memory>
#include <string>

#include "platform/gui/NTexture.h"
#include "platform/gui/UIComponent.h"

namespace gui {

enum class BlendMode { Normal, None, Add, Multiply, Screen, Erase };

class Image : public UIObject {
 public:
  Image() = default;
  ~Image() override;
  std::string_view className() const override { return "Image"; }

  NTexture* texture() const { return texture_.get(); }
  // Holds the texture (one count) until another is set or the image goes.
  void SetTexture(std::shared_ptr<NTexture> texture);
  BlendMode blendMode = BlendMode::Normal;
  engine::Color color = engine::Color::white();
  std::optional<engine::Rect> scale9Grid;

  void ConstructFromXML(const pugi::xml_node& xml) override;
  void SetupFromXML(const pugi::xml_node& element) override;

 private:
  std::shared_ptr<NTexture> texture_;
};

// An image as a display node alone, without a UI object of its own: what a graph
// shows in its place (a picture, a render target). Holds one count of its texture.
class ImageNode final : public DisplayNode {
 public:
  ImageNode() : DisplayNode("Image") {}
  ~ImageNode() override;
  NTexture* texture() const { return texture_.get(); }
  void SetTexture(std::shared_ptr<NTexture> texture);
  BlendMode blendMode = BlendMode::Normal;

 private:
  std::shared_ptr<NTexture> texture_;
};

class Graph : public UIObject {
 public:
  std::string_view className() const override { return "Graph"; }
  // A node shown in the graph's place (a wrapped scene object, a picture); the graph
  // owns it. None clears it.
  void SetNativeObject(std::unique_ptr<DisplayNode> node);
  DisplayNode* nativeObject() const { return native_.get(); }
  ~Graph() override;

 private:
  std::unique_ptr<DisplayNode> native_;
};

// Shows what its url names. A "ui://" url of an image item shows the item's
// texture; of a component item, a new object of it. Any other url goes through
// LoadExternal, which subclasses implement: they call OnExternalLoadSuccess with a
// texture or OnExternalLoadFailed, and get FreeExternal back when the texture is no
// longer shown. The loader holds one count of every texture it shows: success adds
// it, the base FreeExternal releases it. The base loader has no external source: it
// fails such urls.
class Loader : public UIObject {
 public:
  Loader() = default;
  ~Loader() override;
  std::string_view className() const override { return "Loader"; }

  const std::string& url() const { return url_; }
  void setUrl(std::string url);
  NTexture* texture() const { return texture_.get(); }
  UIObject* content() const { return content_.get(); }
  // The last load failed (nothing is shown).
  bool errorState() const { return errorState_; }

  void SetupFromXML(const pugi::xml_node& element) override;
  void Dispose() override;

 protected:
  virtual void LoadExternal();
  virtual void FreeExternal(std::shared_ptr<NTexture> texture);
  void OnExternalLoadSuccess(std::shared_ptr<NTexture> texture);
  void OnExternalLoadFailed();

 private:
  void LoadContent();
  void ClearContent();

  std::string url_;
  std::shared_ptr<NTexture> texture_;
  bool external_ = false;
  engine::Ref<UIObject> content_;
  std::unique_ptr<UIObject> ownedContent_;
  bool errorState_ = false;
};

class TextField;

// A component with a title (its child "title", a text field) and an icon (its
// child "icon", a loader). Without those children the values are only kept.
class Label : public UIComponent {
 public:
  std::string_view className() const override { return "Label"; }
  std::string title() const;
  void setTitle(std::string title);
  std::string icon() const;
  void setIcon(std::string url);
  TextField* titleField() const;

  void ConstructFromXML(const pugi::xml_node& xml) override;

 private:
  std::string title_, icon_;
};

class Button : public Label {
 public:
  std::string_view className() const override { return "Button"; }
  bool selected = false;
  // Called on a tap: touch down and up on the button.
  EventCallbacks onClick;
  void ConstructFromXML(const pugi::xml_node& xml) override;
};

}  // namespace gui
