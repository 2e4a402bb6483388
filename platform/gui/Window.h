#pragma once
// Windows, the root, popups and the combo box.
//
// The root is the stage's top component, as large as the stage: windows and popups
// are shown by adding them to it. A popup shown for a target stands below the
// target (above it when asked), at the target's left edge, moved left to end at the
// target's right edge when it would pass the root's right edge. The target's box is
// the one it covers in the root, also when its node is mirrored (a label mirrored
// back, a window kept unmirrored under right to left). A touch that begins outside
// every popup closes them.
//
// The popup calls take a right-to-left flag (the combo box passes the root's
// GetRTL). Placement is reckoned in the root's own space, which a right-to-left
// root shows through its mirrored camera, so the popup's box is the same with the
// flag: it opens at the target's edge the reader starts from. A popup whose node is
// mirrored back (turned about its origin, like a label) then has its node at the
// box's right edge: target x + target width on overflow, never past the root.

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

namespace gui {

class Window : public UIComponent {
 public:
  std::string_view className() const override { return "Window"; }
  UIComponent* contentPane() const;
  // The pane becomes the window's child; the window takes its size.
  void setContentPane(UIComponent* pane);
  void Show();
  void Hide();
  bool isShowing() const;

  // Whether the window follows the root's right-to-left mirroring. A window that
  // does not shows unmirrored while the root is right-to-left (its node turned back
  // and moved by root width × screen width / screen height); either way every label
  // under it takes the window's choice and is re-mirrored at once.
  bool isRtl() const { return isRtl_; }
  void UpdateSupport(bool isRtl);

  // Whether the content pane draws in batches: when a pane is set it batches if
  // this is on, and otherwise only while the root is not right-to-left.
  bool contentBatching = true;

 private:
  engine::Ref<UIComponent> contentPane_;
  bool isRtl_ = false;
};

// The window class scripts make ("UI.ScriptWindow"): a window with the content
// batching chosen at construction and a right-to-left note of the scripts' own
// (isArb, which the host does not read).
class ScriptWindow final : public Window {
 public:
  explicit ScriptWindow(bool batching = true, bool isArb = false) : isArb(isArb) { contentBatching = batching; }
  std::string_view className() const override { return "ScriptWindow"; }
  bool isArb = false;
};

enum class PopupDirection { Auto, Down, Up };

class Root final : public UIComponent {
 public:
  std::string_view className() const override { return "Root"; }
  // The stage's root (made with the stage).
  static Root& inst();
  // Right to left: the UI is shown mirrored; labels mirror themselves back.
  bool isRtl = false;
  void SetRTL(bool rtl);
  bool GetRTL() const { return isRtl; }
  // Turns the stage camera for the current mode (SetRTL does, and the camera each
  // time it comes on): 180 degrees about the vertical axis while right-to-left.
  void ApplyCameraTurn();

  void ShowWindow(Window* window);
  void HideWindow(Window* window);
  void ShowPopup(UIObject* popup, UIObject* target = nullptr, PopupDirection direction = PopupDirection::Auto,
                 bool rtl = false);
  void TogglePopup(UIObject* popup, UIObject* target = nullptr, PopupDirection direction = PopupDirection::Auto,
                   bool rtl = false);
  // Beside the target instead of below it: at its right edge with the tops in
  // line, at its left edge when that would pass the root's right edge, moved up to
  // stay inside the root's bottom.
  void ShowPopupLeftOrRight(UIObject* popup, UIObject* target, bool rtl = false);
  // One popup, or every one (none).
  void HidePopup(UIObject* popup = nullptr);
  bool hasAnyPopup() const;
  bool IsPopupShowing(const UIObject* popup) const;
  // Where ShowPopup puts a popup for a target, in root pixels.
  engine::Vector2 GetPopupPosition(const UIObject* popup, const UIObject* target, PopupDirection direction,
                                   bool rtl = false) const;
  engine::Vector2 GetPopupPositionLeftOrRight(const UIObject* popup, const UIObject* target, bool rtl = false) const;
  // The box a target covers in root pixels, whatever its nodes' scales.
  engine::Rect TargetBox(const UIObject* target) const;

  // A touch began at a stage point: popups it is not on close.
  void CheckPopups(engine::Vector2 stagePoint);

 private:
  void AddPopup(UIObject* popup, engine::Vector2 pos);
  std::vector<engine::Ref<UIObject>> popups_;
};

// A list of items shown by the root as a popup.
class PopupMenu {
 public:
  PopupMenu();
  ~PopupMenu();
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // One button per item; the callback runs when the item is chosen.
  Button* AddItem(std::string caption, std::function<void()> callback);
  int itemCount() const;
  // Runs an item's callback and closes the menu, as a tap on it does.
  void Choose(int index);
  void Show(UIObject* target = nullptr, PopupDirection direction = PopupDirection::Auto, bool rtl = false);
  void Hide();
  UIComponent* contentPane() const { return pane_.get(); }

  static constexpr float kItemHeight = 30;

 private:
  engine::Ref<UIComponent> pane_;
  std::vector<std::function<void()>> callbacks_;
};

// A button that opens a list of items; choosing one sets its text and value.
class ComboBox : public Label {
 public:
  std::string_view className() const override { return "ComboBox"; }
  std::vector<std::string> items;
  std::vector<std::string> values;
  int selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(int index);
  std::string value() const;
  int visibleItemCount = 10;
  PopupDirection popupDirection = PopupDirection::Auto;
  EventCallbacks onChanged;

  void ShowDropdown();
  // The list is open.
  bool isDropdownShowing() const;
  // Chooses an item of the open list (a tap on it).
  void ChooseItem(int index);

  void ConstructFromXML(const pugi::xml_node& xml) override;

 private:
  int selectedIndex_ = -1;
  std::unique_ptr<PopupMenu> dropdown_;
};

}  // namespace gui
