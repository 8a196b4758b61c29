/*
 * Lays out the manage tab: a bar of three buttons above three pages, each of them a recycling list
 * of purchase rows. The tab owns the rows, while Lists holds the lists and the sources that point
 * at the row vectors, wired once in the constructor. Start fills the vectors and OpenTab moves the
 * selection. Draw asks each page separately whether it is shown, so the old and the new page can
 * both be on screen during a switch, each with its own offset and alpha.
 */
#include "portal/ManageTabUI.h"

#include "core/IDManager.h"
#include "kit/PortalStyle.h"
#include "platform/ui/Ui.h"
#include "kit/SoundController.h"
#include "staff/ServiceController.h"

namespace tb {

// The manage tab's three lists and their data sources (the rows live in the tab).
struct ManageTabUI::Lists {
  // One list's rows, drawn as the list asks for them.
  template <class Row>
  struct RowSource : ui::RecyclingScrollList::DataSource {
    using Cell = ui::RecyclingScrollList::Cell;
    // Points at the tab's own vector and not at a copy, so the rows that Start adds later are seen
    // without wiring the source again.
    const std::vector<std::unique_ptr<Row>>* rows = nullptr;
    // Only a starting value: Draw sets it anew whenever the page's list is drawn.
    float rowHeight = portal::kRowHeight;
    int RowCount() override { return rows ? static_cast<int>(rows->size()) : 0; }
    float RowHeight() override { return rowHeight; }
    void DrawCell(ui::Ui& ui, Cell&, int row) override {
      if (row >= 0 && row < RowCount()) (*rows)[static_cast<std::size_t>(row)]->Draw(ui);
    }
  };
  RowSource<LicensePurchaseSingleUI> licenseSource;
  RowSource<SectionPurchaseSingleUI> sectionSource;
  RowSource<ServicePurchaseSingleUI> serviceSource;
  ui::RecyclingScrollList licenseList;
  ui::RecyclingScrollList sectionList;
  ui::RecyclingScrollList serviceList;
};

ManageTabUI::ManageTabUI(Component* owner)
    : PortalTab(owner),
      licensesTabUI(owner, LICENSES_LABEL),
      growthTabUI(owner, GROWTH_LABEL),
      servicesTabUI(owner, SERVICES_LABEL),
      lists_(std::make_unique<Lists>()) {
  lists_->licenseSource.rows = &licenseRows;
  lists_->sectionSource.rows = &sectionRows;
  lists_->serviceSource.rows = &serviceRows;
  for (ui::RecyclingScrollList* list : {&lists_->licenseList, &lists_->sectionList, &lists_->serviceList}) {
    list->spacing = 14.f;
    list->padding = 14.f;
  }
  lists_->licenseList.SetDataSource(&lists_->licenseSource);
  lists_->sectionList.SetDataSource(&lists_->sectionSource);
  lists_->serviceList.SetDataSource(&lists_->serviceSource);
  currentTab = &licensesTabUI;
}

ManageTabUI::~ManageTabUI() = default;

ui::RecyclingScrollList& ManageTabUI::LicenseList() { return lists_->licenseList; }
ui::RecyclingScrollList& ManageTabUI::SectionList() { return lists_->sectionList; }
ui::RecyclingScrollList& ManageTabUI::ServiceList() { return lists_->serviceList; }

// Gives null when no row has this ID. The row stays owned by the tab.
LicensePurchaseSingleUI* ManageTabUI::LicenseRow(int licenseID) const {
  for (const auto& row : licenseRows)
    if (row->license && row->license->ID == licenseID) return row.get();
  return nullptr;
}

SectionPurchaseSingleUI* ManageTabUI::SectionRow(int sectionID) const {
  for (const auto& row : sectionRows)
    if (row->section && row->section->ID == sectionID) return row.get();
  return nullptr;
}

ServicePurchaseSingleUI* ManageTabUI::ServiceRow(ServiceType type) const {
  for (const auto& row : serviceRows)
    if (row->serviceType == type) return row.get();
  return nullptr;
}

void ManageTabUI::Start() {
  // Just the tab in currentTab starts open, which is the licenses tab unless it was changed since
  // the constructor.
  licensesTabUI.SetOpenImmediate(currentTab == &licensesTabUI);
  growthTabUI.SetOpenImmediate(currentTab == &growthTabUI);
  servicesTabUI.SetOpenImmediate(currentTab == &servicesTabUI);
  if (const IDManager* ids = IDManager::Instance) {
    // Only an empty vector is filled, so rows that are already there are kept and not doubled.
    // Null entries in the ID lists get no row.
    if (licenseRows.empty())
      for (const LicenseSO* license : ids->licenseList)
        if (license) licenseRows.push_back(std::make_unique<LicensePurchaseSingleUI>(license));
    if (sectionRows.empty())
      for (const SectionSO* section : ids->sectionList)
        if (section) sectionRows.push_back(std::make_unique<SectionPurchaseSingleUI>(section));
  }
  // Without a service controller no service rows are made, and the page shows its "No services"
  // text instead.
  if (serviceRows.empty() && ServiceController::Instance)
    for (const auto& [type, level] : ServicePurchaseSingleUI::DefaultRows())
      serviceRows.push_back(std::make_unique<ServicePurchaseSingleUI>(type, level));
  for (auto& row : serviceRows) row->Start();
  for (auto& row : licenseRows) row->Start();
  for (auto& row : sectionRows) row->Start();
}

// The click sounds even for the tab that is already open, but the early return keeps that tab from
// being closed and opened again.
void ManageTabUI::OpenTab(TabUI& tab) {
  if (SoundController::Instance) SoundController::Instance->PlayAudioClip(AudioName::ButtonClick);
  if (&tab == currentTab) return;
  if (currentTab) currentTab->CloseTab();
  tab.OpenTab();
  currentTab = &tab;
}

void ManageTabUI::Draw(ui::Ui& ui) {
  using namespace ui;
  // Shrunk by 170 and lowered by 75, the page leaves 85 + 75 = 160 free at the top and 10 at the
  // bottom, so 24 remain below the bar's 136.
  const Place pageArea{Anchor::Fill, {0.f, -75.f}, {-40.f, -170.f}};
  // The caller has to keep the returned scope: drawing goes into the page's group for as long as
  // it lives.
  auto page = [&](SpecializedTabUI& tab) {
    return ui.Group(tab.label + "Page", pageArea.Moved({0.f, tab.PageY()}), tab.PageAlpha());
  };
  // Each page's rows take two lines where the page is too narrow for their names beside the controls.
  auto list = [&](ui::RecyclingScrollList& list, float& rowHeight, float rightGroup) {
    // Stored in the source before ScrollList runs, so the list gets the height for the present
    // width when it asks for RowHeight. It must be called inside the page's group, whose width is
    // the one to measure.
    rowHeight = portal::RowHeightFor(portal::ListRowWidth(ui, 4.f, list.padding), rightGroup, portal::kBuyStrip);
    ui.ScrollList(list, Place::Fill(4.f));
  };
  if (licensesTabUI.PageShown()) {
    auto g = page(licensesTabUI);
    ui.Solid(Place::Fill(), Palette::PanelAlt, 28.f);
    list(lists_->licenseList, lists_->licenseSource.rowHeight, portal::kLicenseRowRight);
  }
  if (growthTabUI.PageShown()) {
    auto g = page(growthTabUI);
    ui.Solid(Place::Fill(), Palette::PanelAlt, 28.f);
    if (sectionRows.empty())
      ui.Text("No sections to open", Place::Fill(40.f), TextStyle::Of(TextSize::Large, Palette::InkMuted));
    else
      list(lists_->sectionList, lists_->sectionSource.rowHeight, portal::kSectionRowRight);
  }
  if (servicesTabUI.PageShown()) {
    auto g = page(servicesTabUI);
    ui.Solid(Place::Fill(), Palette::PanelAlt, 28.f);
    if (!serviceRows.empty())
      list(lists_->serviceList, lists_->serviceSource.rowHeight, portal::kServiceRowRight);
    else
      ui.Text("No services are offered yet", Place::Fill(40.f), TextStyle::Of(TextSize::Large, Palette::InkMuted));
  }

  const Vec2 size = portal::Size(ui);
  // Drawn after the pages, so the bar lies over a page that is shifted by PageY.
  auto bar = ui.Group("ManageBar", {Anchor::Top, {0.f, 0.f}, {size.x, 136.f}});
  ui.Solid(Place::Fill(), portal::kCard, 36.f);
  float x = 28.f;
  for (TabUI* tab : {static_cast<TabUI*>(&licensesTabUI), static_cast<TabUI*>(&growthTabUI), static_cast<TabUI*>(&servicesTabUI)}) {
    const Vec2 button{260.f, 100.f};
    const float s = tab->ButtonScale();
    // Placed by its centre, so a change of scale keeps it where it is: the first button is centred
    // at x = 28 + 130 = 158, and at a scale of 1.1 it is 286 by 110 around the same point.
    if (ui.Button(tab->label, {Anchor::TopLeft, {x + button.x * 0.5f, -(18.f + button.y * 0.5f)}, button * s, {0.5f, 0.5f}},
                  ButtonStyle::Colored(tab->ButtonColor()).Silent()))
      OpenTab(*tab);
    // Steps by the unscaled width, giving 28, 304 and 580, so a button that grows does not push
    // its neighbours.
    x += button.x + 16.f;
  }
}

}  // namespace tb
