/*
 * Implements the basic UI objects around one texture rule: an object showing an NTexture takes a
 * count with AddRef and gives it back when the texture is replaced or the object goes. A loader
 * turns its url into either a texture or an object it owns, and LoadContent clears the previous
 * content before trying the new url. Labels pass title and icon on to named children and keep
 * their own copies as well.
 */
#include "platform/gui/Controls.h"

#include <pugixml.hpp>

#include "platform/gui/TextField.h"
#include "platform/gui/UIObjectFactory.h"
#include "platform/gui/UIPackage.h"

namespace gui {

Image::~Image() {
  if (texture_) texture_->ReleaseRef();
}

void Image::SetTexture(std::shared_ptr<NTexture> texture) {
  // Setting the same texture again leaves the count alone; otherwise it would be released first
  // and could drop to zero while still in use.
  if (texture == texture_) return;
  if (texture_) texture_->ReleaseRef();
  texture_ = std::move(texture);
  if (texture_) texture_->AddRef();
}

void Image::ConstructFromXML(const pugi::xml_node& xml) {
  UIObject::ConstructFromXML(xml);
  if (auto& item = packageItem()) {
    SetSize(static_cast<float>(item->width), static_cast<float>(item->height));
    scale9Grid = item->scale9Grid;
    SetTexture(item->texture());
  }
}

void Image::SetupFromXML(const pugi::xml_node& e) {
  UIObject::SetupFromXML(e);
  // A missing attribute reads as an empty string, which matches no case, so blendMode keeps its
  // value.
  std::string_view blend = e.attribute("blend").value();
  if (blend == "none") blendMode = BlendMode::None;
  else if (blend == "add") blendMode = BlendMode::Add;
  else if (blend == "multiply") blendMode = BlendMode::Multiply;
  else if (blend == "screen") blendMode = BlendMode::Screen;
  else if (blend == "erase") blendMode = BlendMode::Erase;
}

ImageNode::~ImageNode() {
  if (texture_) texture_->ReleaseRef();
}

void ImageNode::SetTexture(std::shared_ptr<NTexture> texture) {
  if (texture == texture_) return;
  if (texture_) texture_->ReleaseRef();
  texture_ = std::move(texture);
  if (texture_) texture_->AddRef();
}

Graph::~Graph() = default;

void Graph::SetNativeObject(std::unique_ptr<DisplayNode> node) {
  // The assignment destroys the previous node, whose destructor takes it out of the display tree,
  // so no RemoveChild is needed.
  native_ = std::move(node);
  if (native_) displayObject().AddChild(native_.get());
}

// Inside a destructor the virtual FreeExternal resolves to the Loader version. A subclass override
// gets its texture back only if Dispose ran earlier.
Loader::~Loader() { ClearContent(); }

void Loader::setUrl(std::string url) {
  // An unchanged url does not load again, even when the last attempt failed.
  if (url == url_) return;
  url_ = std::move(url);
  LoadContent();
}

void Loader::SetupFromXML(const pugi::xml_node& e) {
  UIObject::SetupFromXML(e);
  if (auto a = e.attribute("url")) setUrl(a.value());
}

void Loader::Dispose() {
  if (destroyed()) return;
  ClearContent();
  UIObject::Dispose();
}

void Loader::LoadContent() {
  ClearContent();
  if (url_.empty()) return;
  if (!url_.starts_with(UIPackage::kUrlPrefix)) {
    LoadExternal();
    return;
  }
  auto item = UIPackage::GetItemShared(url_);
  if (!item || !item->owner) {
    errorState_ = true;
    return;
  }
  if (item->type == PackageItemType::Image) {
    auto texture = item->texture();
    if (!texture || texture->empty()) {
      errorState_ = true;
      return;
    }
    texture_ = std::move(texture);
    // external_ is false here, since ClearContent reset it, so this count is later given back by
    // ReleaseRef directly and not through FreeExternal.
    texture_->AddRef();
    return;
  }
  if (item->type == PackageItemType::Component) {
    ownedContent_ = UIObjectFactory::NewObject(item);
    if (!ownedContent_) {
      errorState_ = true;
      return;
    }
    content_ = ownedContent_.get();
    displayObject().AddChild(&ownedContent_->displayObject());
    return;
  }
  errorState_ = true;
}

void Loader::ClearContent() {
  errorState_ = false;
  if (texture_) {
    // The member is emptied before the hook runs, so a FreeExternal override already sees
    // texture() as null.
    auto texture = std::move(texture_);
    texture_.reset();
    if (external_) FreeExternal(std::move(texture));
    else texture->ReleaseRef();
  }
  external_ = false;
  if (ownedContent_) {
    // Order matters: the content's node leaves the tree, which runs its removed-from-stage
    // callbacks while the object is still intact, and only then is the object disposed and freed.
    ownedContent_->displayObject().RemoveFromParent();
    // Handles to the content read empty from here; the loader frees it.
    ownedContent_->Dispose();
    ownedContent_.reset();
  }
  content_.reset();
}

void Loader::LoadExternal() { OnExternalLoadFailed(); }

void Loader::FreeExternal(std::shared_ptr<NTexture> texture) {
  if (texture) texture->ReleaseRef();
}

void Loader::OnExternalLoadSuccess(std::shared_ptr<NTexture> texture) {
  if (!texture || texture->empty()) {
    OnExternalLoadFailed();
    return;
  }
  // A texture arriving for a url that was replaced meanwhile still comes back.
  if (texture_) ClearContent();
  texture_ = std::move(texture);
  texture_->AddRef();  // released by FreeExternal
  // Set after the possible ClearContent above, which resets the flag; it routes the later release
  // through FreeExternal.
  external_ = true;
  errorState_ = false;
}

void Loader::OnExternalLoadFailed() { errorState_ = true; }

TextField* Label::titleField() const { return dynamic_cast<TextField*>(GetChild("title")); }

std::string Label::title() const {
  if (auto* field = titleField()) return field->text();
  return title_;
}

void Label::setTitle(std::string title) {
  // The field gets its text before title_ takes the string by move.
  if (auto* field = titleField()) field->setText(title);
  title_ = std::move(title);
}

std::string Label::icon() const {
  if (auto* loader = dynamic_cast<Loader*>(GetChild("icon"))) return loader->url();
  return icon_;
}

void Label::setIcon(std::string url) {
  if (auto* loader = dynamic_cast<Loader*>(GetChild("icon"))) loader->setUrl(url);
  icon_ = std::move(url);
}

void Label::ConstructFromXML(const pugi::xml_node& xml) {
  UIComponent::ConstructFromXML(xml);
  // The child's own text is the default; a title attribute below overrides it.
  if (auto field = titleField()) title_ = field->text();
  pugi::xml_node own = xml.child("Label");
  // Button derives from Label and constructs through here, so its title and icon come from its own
  // element.
  if (!own) own = xml.child("Button");
  if (auto a = own.attribute("title")) setTitle(a.value());
  if (auto a = own.attribute("icon")) setIcon(a.value());
}

void Button::ConstructFromXML(const pugi::xml_node& xml) {
  Label::ConstructFromXML(xml);
  if (auto a = xml.child("Button").attribute("selected")) selected = a.as_bool();
}

}  // namespace gui
