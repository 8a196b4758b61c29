// The computer's tabs and pages.
//
// PortalTab: one of the portal's three tabs (store, manage, bank). Opening slides its button's x
// from 20 to 65, blends the button toward the highlighted colour and slides the tab's panel in
// (x from -1640 to -92.51); closing does the reverse and hides the panel when it is out. 0.3 s.
//
// TabUI: a page button inside a tab. Opening scales the button to 1 and blends it toward the
// highlighted colour; closing scales it to 0.8 and blends back. 0.3 s.
// SpecializedTabUI: a TabUI with its page: opening also fades the page in (0 -> 1), shows it and
// slides it down into place (y from 950 to 0); closing fades it out and slides it up, hiding the
// page when the slide ends.
//
// The pieces are plain objects of a screen; their tweens run on the owner's world with the owner
// as their target, so they die with it.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace tb {

class Component;

// Anchored positions and timings from the portal's layout.
namespace portal_motion {
inline constexpr float kTime = 0.3f;
inline constexpr float kButtonClosedX = 20.f;
inline constexpr float kButtonOpenX = 65.f;
inline constexpr float kPanelHiddenX = -1640.f;
inline constexpr float kPanelShownX = -92.51f;
inline constexpr float kButtonOpenScale = 1.f;
inline constexpr float kButtonClosedScale = 0.8f;
inline constexpr float kPageHiddenY = 950.f;
inline constexpr float kPageShownY = 0.f;
}  // namespace portal_motion

class PortalTab {
 public:
  explicit PortalTab(Component* owner) : owner_(owner) {}
  virtual ~PortalTab();
  PortalTab(const PortalTab&) = delete;
  PortalTab& operator=(const PortalTab&) = delete;

  void Open();
  void Close();
  // Jumps to opened or closed without tweens (the portal's first tab at start).
  void SetOpenImmediate(bool open);

  float ButtonX() const { return buttonX; }
  // 0 unhighlighted .. 1 highlighted.
  float Highlight() const { return highlight; }
  Color ButtonColor() const;
  bool PanelShown() const { return panelShown; }
  float PanelX() const { return panelX; }
  // The panel's offset from its place on screen (0 when shown).
  float PanelOffset() const { return panelX - portal_motion::kPanelShownX; }
  bool Moving() const;

 protected:
  Component* owner_;

 private:
  void CancelTweens();
  float buttonX = portal_motion::kButtonClosedX;
  float highlight = 0.f;
  float panelX = portal_motion::kPanelHiddenX;
  bool panelShown = false;
  int buttonTween = -1, colorTween = -1, panelTween = -1;
};

class TabUI {
 public:
  TabUI(Component* owner, std::string label) : label(std::move(label)), owner_(owner) {}
  virtual ~TabUI();
  TabUI(const TabUI&) = delete;
  TabUI& operator=(const TabUI&) = delete;

  // The page button's label (what scripts press).
  std::string label;

  virtual void OpenTab();
  virtual void CloseTab();
  // Jumps to opened or closed without tweens (the first page of a tab at start).
  virtual void SetOpenImmediate(bool open);

  float ButtonScale() const { return buttonScale; }
  float Highlight() const { return highlight; }
  Color ButtonColor() const;

 protected:
  void CancelTabTweens();
  Component* owner_;

 private:
  float buttonScale = portal_motion::kButtonClosedScale;
  float highlight = 0.f;
  int scaleTween = -1, colorTween = -1;
};

class SpecializedTabUI : public TabUI {
 public:
  using TabUI::TabUI;
  ~SpecializedTabUI() override;

  void OpenTab() override;
  void CloseTab() override;
  void SetOpenImmediate(bool open) override;

  bool PageShown() const { return pageShown; }
  float PageAlpha() const { return pageAlpha; }
  float PageY() const { return pageY; }

 private:
  void CancelPageTweens();
  bool pageShown = false;
  float pageAlpha = 0.f;
  float pageY = portal_motion::kPageHiddenY;
  int fadeTween = -1, slideTween = -1;
};

}  // namespace tb
