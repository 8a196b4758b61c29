// The player's prices and the price screen.
#include <cmath>

#include "player/MovementUI.h"
#include "pricing/SetPriceUI.h"
#include "stock/StockFixture.h"

namespace tb::stocktest {
namespace {

using ::testing::ElementsAre;

// Drives the pricing code from opening the screen on a stocked slot to the confirmed price in the
// save. A shown price is changed by slider, steps, keypad or a direct set, and stays a draft until
// ConfirmPrice writes it to the product's one record in the save, refreshes the price tags and
// closes the screen. The slider has its own value, which can differ from the shown price, and
// several tests turn on that difference. A slot has to be stocked before the screen is opened on
// it, and a game has to be started before either.
class PriceTest : public StockTest {
 protected:
  StockGame& Game(GameOptions options = {}) {
    StockGame& game = NewGame(options);
    game.Start();
    return game;
  }
  // A stocked slot of `product` and the price screen opened on it.
  DisplaySlot* OpenOn(StockGame& game, int product, int count = 3, int slot = 0) {
    DisplaySlot* s = game.Slot(0, slot);
    game.Stock(s, P(product), count);
    game.prices->SetPrice(s);
    return s;
  }
  // Counts entries in the saved list itself, because GetPriceSetByPlayer gives back a single
  // record and so could not reveal a second one for the same product.
  static int Records(const StockGame& game, int product) {
    int n = 0;
    for (const ProductPrice& r : game.save->Price.PlayerProductPriceList) n += r.productID == product ? 1 : 0;
    return n;
  }
};

TEST_F(PriceTest, AnUnpricedProductOpensAtItsBasePriceAndConfirmingMakesOneRecord) {
  StockGame& game = Game();
  OpenOn(game, RINGS, 4);
  const PriceController& prices = *game.prices;
  EXPECT_TRUE(prices.IsOpen());
  EXPECT_EQ(prices.CurrentProduct(), &P(RINGS));
  EXPECT_EQ(prices.TypeText(), "Crunchy");
  EXPECT_EQ(prices.NameText(), "Oat Rings");
  EXPECT_EQ(prices.CountText(), "x4");
  EXPECT_EQ(prices.BasePriceText(), "$1.1");
  EXPECT_EQ(prices.MarketPriceText(), "$2.2");
  EXPECT_FLOAT_EQ(prices.CurrentPrice(), 1.1f);
  EXPECT_EQ(prices.PlayerPriceText(), "$1.10");
  // Profit is the shown price less the base price, here 1.1 - 1.1 = 0. Zero still counts as green;
  // red is for a loss.
  EXPECT_EQ(prices.ProfitText(), "<color=white>Profit:</color>   $0.00");
  EXPECT_EQ(prices.ProfitColor(), Colors::Green);
  EXPECT_EQ(prices.IndicatorColor(), PriceController::redIndicatorColor) << "1.1 is below 0.9 x 2.2";
  EXPECT_FLOAT_EQ(prices.SliderMin(), 1.3f);
  EXPECT_FLOAT_EQ(prices.SliderMax(), 3.5f);
  EXPECT_FLOAT_EQ(prices.SliderValue(), 1.3f) << "the slider holds the start within its bounds";
  // Opening the screen must not write anything: the product has no record until the price is
  // confirmed, even though a price is already on show.
  EXPECT_EQ(prices.GetPriceSetByPlayer(RINGS), nullptr);
  EXPECT_FLOAT_EQ(prices.GetSellingPrice(P(RINGS)), 1.3f) << "an unpriced product sells at its minimum";

  game.prices->ConfirmPrice();
  EXPECT_FALSE(prices.IsOpen());
  EXPECT_EQ(Records(game, RINGS), 1);
  // The shown 1.1 is stored, not the slider's 1.3. The bounds hold the slider and the keypad but
  // not what ConfirmPrice accepts.
  EXPECT_FLOAT_EQ(prices.GetPriceSetByPlayer(RINGS)->price, 1.1f);

  // Pricing it again updates the same record.
  game.prices->SetPrice(game.Slot(0, 0));
  EXPECT_FLOAT_EQ(prices.CurrentPrice(), 1.1f) << "a priced product opens at its price";
  game.prices->SetSliderValue(2.5f);
  game.prices->ConfirmPrice();
  EXPECT_EQ(Records(game, RINGS), 1);
  EXPECT_EQ(game.save->Price.PlayerProductPriceList.size(), 1u);
  EXPECT_FLOAT_EQ(prices.GetPriceSetByPlayer(RINGS)->price, 2.5f);
  EXPECT_FLOAT_EQ(prices.GetSellingPrice(P(RINGS)), 2.5f);
}

TEST_F(PriceTest, StoredPricesAreRoundedToCentsHalvesToEven) {
  // 0.125 and 0.375 are exact in binary, so they are true halves: 12.5 cents goes to the even 12
  // and 37.5 to the even 38. Rounding halves away from zero would give 0.13 and -0.13 for the two
  // 0.125 rows.
  const struct {
    float shown, stored;
  } cases[] = {
      {1.234f, 1.23f}, {1.236f, 1.24f}, {0.125f, 0.12f}, {0.375f, 0.38f}, {2.5f, 2.5f},
      {1.005f, 1.0f},  // the float just below 1.005
      {-0.125f, -0.12f}, {3.f, 3.f},
  };
  for (const auto& c : cases) EXPECT_FLOAT_EQ(PriceController::RoundPrice(c.shown), c.stored) << c.shown;

  StockGame& game = Game();
  OpenOn(game, FLAKES);
  // The float nearest to 2.675 lies just below it, so this is no half and goes down to 2.67.
  // Multiplying by 100 in single precision would land on exactly 267.5, which rounds to the even
  // 268 and fails here, so the scaling must not lose that difference.
  game.prices->SetCurrentPrice(2.675f);
  game.prices->ConfirmPrice();
  EXPECT_FLOAT_EQ(game.prices->GetPriceSetByPlayer(FLAKES)->price, 2.67f);
}

TEST_F(PriceTest, TheIndicatorIsGreenFromPointNineUpToButNotIncludingOnePointThreeTimesMarket) {
  StockGame& game = Game();
  OpenOn(game, FLAKES);
  const float market = P(FLAKES).marketPrice;
  // The lower edge belongs to the band and the upper one does not. nextafter gives the
  // neighbouring float towards zero, so each edge is tried together with the closest price beneath
  // it. The edges are formed as multiplier times market in float, and a controller that worked out
  // its limits differently could miss them by one bit.
  const struct {
    float price;
    bool good;
  } cases[] = {
      {PriceController::minIndicatorMultiplier * market, true},
      {PriceController::maxIndicatorMultiplier * market, false},
      {std::nextafter(PriceController::maxIndicatorMultiplier * market, 0.f), true},
      {std::nextafter(PriceController::minIndicatorMultiplier * market, 0.f), false},
      {market, true},
  };
  for (const auto& c : cases) {
    game.prices->SetCurrentPrice(c.price);
    EXPECT_EQ(game.prices->IndicatorColor(), c.good ? PriceController::greenIndicatorColor : PriceController::redIndicatorColor)
        << c.price;
    // The static rule is asked about the same price as the open screen, so the colour shown and
    // the rule cannot drift apart.
    EXPECT_EQ(PriceController::IsInGoodBand(P(FLAKES), c.price), c.good) << c.price;
  }
  // The loop compares colours with these constants, so it would pass whatever they held. Spelling
  // out the channels pins the actual values.
  EXPECT_EQ(PriceController::greenIndicatorColor, Color(25.f / 255.f, 166.f / 255.f, 77.f / 255.f, 1.f));
  EXPECT_EQ(PriceController::redIndicatorColor, Color(174.f / 255.f, 17.f / 255.f, 0.f, 1.f));
}

TEST_F(PriceTest, TheBandIsToldByWordAndShapeAndTheColourBlindPaletteSwapsItsColours) {
  StockGame& game = Game();
  OpenOn(game, FLAKES);
  const float market = P(FLAKES).marketPrice;
  const struct {
    float price;
    PriceBand band;
    const char* word;
    ui::Glyph glyph;
  } cases[] = {
      {0.5f * market, PriceBand::Below, "Below", ui::Glyph::Down},
      {std::nextafter(PriceController::minIndicatorMultiplier * market, 0.f), PriceBand::Below, "Below", ui::Glyph::Down},
      {PriceController::minIndicatorMultiplier * market, PriceBand::Fair, "Fair", ui::Glyph::Check},
      {market, PriceBand::Fair, "Fair", ui::Glyph::Check},
      {PriceController::maxIndicatorMultiplier * market, PriceBand::TooHigh, "Too high", ui::Glyph::Up},
      {3.f * market, PriceBand::TooHigh, "Too high", ui::Glyph::Up},
  };
  // There are three bands but only two colours: Below and TooHigh share one, and the word and
  // glyph tell them apart. The out-of-band colour is taken from TooHigh here, and the loop then
  // expects it for Below as well.
  const Color blindFair = BandIndicatorColor(PriceBand::Fair, true), blindOut = BandIndicatorColor(PriceBand::TooHigh, true);
  EXPECT_NE(blindFair, blindOut);
  for (const Color& c : {blindFair, blindOut}) {
    EXPECT_NE(c, PriceController::greenIndicatorColor);
    EXPECT_NE(c, PriceController::redIndicatorColor);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.price);
    game.prices->SetCurrentPrice(c.price);
    EXPECT_EQ(game.prices->Band(), c.band);
    EXPECT_STREQ(BandWord(game.prices->Band()), c.word);
    EXPECT_EQ(BandGlyph(game.prices->Band()), c.glyph);
    const bool fair = c.band == PriceBand::Fair;
    // Set on each pass, because the pass before left the setting at true.
    game.save->Settings.ColorBlindPriceBand = false;
    EXPECT_EQ(game.prices->IndicatorColor(), fair ? PriceController::greenIndicatorColor : PriceController::redIndicatorColor);
    // The palette follows the setting at once, the screen still open.
    game.save->Settings.ColorBlindPriceBand = true;
    EXPECT_EQ(game.prices->IndicatorColor(), fair ? blindFair : blindOut);
  }
}

TEST_F(PriceTest, StepsMoveOnlyTheShownPriceAndMayGoBelowTheMinimumAndZero) {
  StockGame& game = Game();
  OpenOn(game, MINTS);  // base 0.2, bounds 0.3 .. 1.0
  const float slider = game.prices->SliderValue();
  // The shown price starts at the base 0.20, not at the slider's minimum of 0.3. Each step takes
  // off 0.01, so 25 of them give 0.20 - 0.25 = -0.05. The check allows a small tolerance because
  // repeated float subtraction gathers error.
  for (int i = 0; i < 25; ++i) game.prices->DecreasePrice();
  EXPECT_NEAR(game.prices->CurrentPrice(), -0.05f, 1e-4f);
  EXPECT_FLOAT_EQ(game.prices->SliderValue(), slider) << "the slider keeps its place";
  EXPECT_EQ(game.prices->PlayerPriceText(), "$-0.05");
  // -0.05 less the base price of 0.20 is a loss of 0.25.
  EXPECT_EQ(game.prices->ProfitText(), "<color=white>Profit:</color>   $-0.25");
  EXPECT_EQ(game.prices->ProfitColor(), Colors::Red);
  game.prices->ConfirmPrice();
  EXPECT_FLOAT_EQ(game.prices->GetPriceSetByPlayer(MINTS)->price, -0.05f);
  EXPECT_EQ(game.Slot(0, 0)->priceTag->PriceText(), "$-0.05");

  // Reopening starts from the stored -0.05, so one step up gives -0.04. Starting again from the
  // base price would give 0.21 instead.
  game.prices->SetPrice(game.Slot(0, 0));
  game.prices->IncreasePrice();
  EXPECT_NEAR(game.prices->CurrentPrice(), -0.04f, 1e-4f);
}

TEST_F(PriceTest, TheKeypadClampsToTheBoundsAndRefusesWhatIsNotANumber) {
  StockGame& game = Game();
  OpenOn(game, PEAS);  // bounds 1.6 .. 4.0
  // A number outside the bounds is accepted and clamped: 5 becomes 4.0 and .5 becomes 1.6. The
  // long run of nines is beyond the largest float and must still end at the maximum instead of
  // being refused. Text with no digit or with a second point is refused.
  const struct {
    const char* typed;
    float price;  // NAN: refused
  } cases[] = {
      {"5", 4.0f}, {"0.5", 1.6f}, {"2.5", 2.5f}, {".5", 1.6f}, {"3.", 3.0f},
      {"99999999999999999999999999999999999999999999999999", 4.0f},
      {"", NAN}, {".", NAN}, {"1.2.3", NAN}, {"..", NAN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    game.prices->ShowTerminal();
    EXPECT_TRUE(game.prices->KeypadShown());
    EXPECT_EQ(game.prices->TerminalText(), "$");
    for (const char* ch = c.typed; *ch; ++ch) game.prices->AppendTerminalText(*ch);
    EXPECT_EQ(game.prices->TerminalText(), std::string("$") + c.typed);
    // Emptied on each pass, so that a message found below comes from this entry and not from an
    // earlier refusal.
    game.messages.clear();
    const float before = game.prices->CurrentPrice();
    game.prices->SetTerminalPrice(game.prices->TotalAmount());
    game.Frames(1);
    // NAN compares unequal to everything, itself included, so the refused rows have to be picked
    // out with isnan.
    if (std::isnan(c.price)) {
      ASSERT_NE(game.LastMessage(), nullptr);
      EXPECT_EQ(game.LastMessage()->message, "Input incorrect");
      EXPECT_EQ(game.LastMessage()->color, Colors::Red);
      EXPECT_GE(game.Played(AudioName::Error), 1);
      EXPECT_TRUE(game.prices->KeypadShown()) << "the keypad stays open with its text";
      EXPECT_EQ(game.prices->TerminalText(), std::string("$") + c.typed);
      EXPECT_FLOAT_EQ(game.prices->CurrentPrice(), before);
      // A refusal leaves the keypad open with its text, and showing an open keypad does nothing.
      // Without this the next pass would not begin with the bare dollar sign.
      game.prices->HideTerminal();
    } else {
      EXPECT_FLOAT_EQ(game.prices->CurrentPrice(), c.price);
      EXPECT_FLOAT_EQ(game.prices->SliderValue(), c.price);
      EXPECT_FALSE(game.prices->KeypadShown());
      EXPECT_TRUE(game.messages.empty());
    }
  }

  // Typing the slider's own value after stepping still shows it.
  game.prices->SetSliderValue(4.f);
  // The shown price is now 3.99 while the slider still stands at 4. The 9 typed next clamps to 4,
  // which the slider already holds, so an update that relied on the slider's value changing would
  // leave 3.99 on show.
  game.prices->DecreasePrice();
  game.prices->ShowTerminal();
  game.prices->AppendTerminalText('9');
  game.prices->SetTerminalPrice(game.prices->TotalAmount());
  EXPECT_FLOAT_EQ(game.prices->CurrentPrice(), 4.f);

  // Undo takes the last character off; on an empty buffer it does nothing but click.
  game.prices->ShowTerminal();
  game.prices->AppendTerminalText('1');
  game.prices->AppendTerminalText('2');
  game.prices->UndoTerminalText();
  EXPECT_EQ(game.prices->TerminalText(), "$1");
  game.prices->UndoTerminalText();
  game.prices->UndoTerminalText();
  EXPECT_EQ(game.prices->TerminalText(), "$");
}

TEST_F(PriceTest, TheKeypadSlidesUpFromBelow) {
  StockGame& game = Game();
  OpenOn(game, PEAS);
  game.prices->ShowTerminal();
  EXPECT_FLOAT_EQ(game.prices->KeypadY(), PriceController::KEYPAD_HIDDEN_Y);
  // The keypad must be partway up after 0.15 seconds and at rest after 0.35 in total, so the slide
  // has to last between the two.
  game.Seconds(0.15f);
  EXPECT_GT(game.prices->KeypadY(), PriceController::KEYPAD_HIDDEN_Y);
  EXPECT_LT(game.prices->KeypadY(), 0.f);
  game.Seconds(0.2f);
  EXPECT_FLOAT_EQ(game.prices->KeypadY(), 0.f);
  game.prices->ShowTerminal();
  EXPECT_FLOAT_EQ(game.prices->KeypadY(), 0.f) << "showing it again does nothing";
}

TEST_F(PriceTest, ConfirmingRefreshesTheTagOfEveryStockedSlotOfTheProductOnly) {
  StockGame& game = Game({.defaultDisplays = {{SHELF, Vec3(0.f, 0.f, -1.5f)}, {SHELF, Vec3(2.f, 0.f, -1.5f)}}});
  DisplaySlot* a = game.Slot(0, 0);
  DisplaySlot* b = game.Slot(1, 1);
  // Shares a display with the first slot but holds another product, while the two FLAKES slots are
  // on different displays. A refresh that went by display instead of by product would fail.
  DisplaySlot* other = game.Slot(0, 1);
  game.Stock(a, P(FLAKES), 2);
  game.Stock(b, P(FLAKES), 1);
  game.Stock(other, P(RINGS), 1);
  for (DisplaySlot* s : {a, b, other}) {
    EXPECT_EQ(s->priceTag->PriceText(), "$--.--");
    EXPECT_EQ(s->priceTag->PriceColor(), Colors::Red);
  }
  std::vector<int> confirmed;
  auto sub = game.prices->OnConfirmPrice.Scoped([&](int id) { confirmed.push_back(id); });
  game.prices->SetPrice(a);
  game.prices->SetCurrentPrice(1.5f);
  game.prices->ConfirmPrice();
  // One confirmation raises one event carrying the product id, although two slots hold the
  // product.
  EXPECT_THAT(confirmed, ElementsAre(FLAKES));
  for (DisplaySlot* s : {a, b}) {
    EXPECT_EQ(s->priceTag->PriceText(), "$1.50");
    EXPECT_EQ(s->priceTag->PriceColor(), Colors::Black);
  }
  EXPECT_EQ(other->priceTag->PriceText(), "$--.--");

  // A slot stocked later takes the price at once.
  game.Stock(game.Slot(1, 0), P(FLAKES), 1);
  EXPECT_EQ(game.Slot(1, 0)->priceTag->PriceText(), "$1.50");
}

TEST_F(PriceTest, TheScreenTakesOverTheViewAndGivesItBack) {
  StockGame& game = Game({.withUi = true});
  GameObject* view = game.world.CreateObject("SetPriceCamera");
  view->AddComponent<Camera>();
  game.prices->setPriceView = view;
  auto* movement = game.world.CreateObject("MovementUI")->AddComponent<MovementUI>();
  game.prices->movementUI = movement;
  // The screen puts itself into the controller's setPricePanel, whereas the view and the movement
  // screen have to be assigned by hand above.
  auto* screen = game.world.CreateObject("SetPriceUI")->AddComponent<SetPriceUI>();
  EXPECT_EQ(game.prices->setPricePanel, screen);
  game.Frames(2);

  // Aiming at a stocked slot of the display with nothing in hand offers the price button.
  DisplaySlot* slot = game.Slot(0, 0);
  game.Look(70.f);
  game.Frames(2);
  game.Stock(slot, P(FLAKES), 3);
  game.Look(0.f);
  game.Frames(3);
  // SetPrice on the interaction takes no slot and works on the one being aimed at, so the rest of
  // the test means nothing unless this holds.
  ASSERT_EQ(game.interaction->GetDisplaySlot(), slot);
  for (Product* unit : slot->ProductArray())
    if (unit) { EXPECT_EQ(*unit->OutlineColor(), DisplaySlot::PRICE_COLOR); }
  game.interaction->SetPrice();
  game.Frames(2);
  EXPECT_TRUE(game.prices->IsOpen());
  EXPECT_TRUE(screen->IsShown());
  EXPECT_TRUE(view->activeSelf());
  EXPECT_NEAR(glm::distance(view->transform.Position(), slot->setPriceTransform->Position()), 0.f, 1e-5f);
  EXPECT_FALSE(movement->IsShown());
  EXPECT_TRUE(game.interaction->InInteraction());

  // The keypad through its buttons, then the confirm button.
  ASSERT_TRUE(game.Press(SetPriceUI::KEYPAD_LABEL));
  // Longer than the slide, which the keypad test finds finished within 0.35 seconds, so the keys
  // are at rest when their tap points are worked out.
  game.Seconds(0.4f);
  // The points must include the key that enters the text, since the price is expected to read 2.4
  // after the taps with no further press.
  auto taps = game.ui->KeypadTapPoints("2.4", true);
  ASSERT_TRUE(taps.has_value());
  for (Vec2 p : *taps) {
    game.input->Scripted().Tap(p);
    game.Frames(4);
  }
  EXPECT_FLOAT_EQ(game.prices->CurrentPrice(), 2.4f);
  ASSERT_TRUE(game.Press(SetPriceUI::INCREASE_LABEL));
  EXPECT_NEAR(game.prices->CurrentPrice(), 2.41f, 1e-5f);
  ASSERT_TRUE(game.Press(SetPriceUI::CONFIRM_LABEL));
  game.Seconds(0.5f);
  EXPECT_FALSE(game.prices->IsOpen());
  EXPECT_FALSE(screen->IsShown());
  EXPECT_FALSE(view->activeSelf());
  EXPECT_TRUE(movement->IsShown());
  EXPECT_FALSE(game.interaction->InInteraction());
  EXPECT_FLOAT_EQ(game.prices->GetPriceSetByPlayer(FLAKES)->price, 2.41f);
  EXPECT_EQ(slot->priceTag->PriceText(), "$2.41");
}

TEST_F(PriceTest, ASlotEmptiedBeforeThePressLeavesNoScreenAndNoStuckView) {
  StockGame& game = Game();
  DisplaySlot* slot = game.Slot(0, 0);
  game.Look(70.f);
  game.Frames(2);
  game.Stock(slot, P(FLAKES), 1);
  game.Look(0.f);
  game.Frames(3);
  ASSERT_EQ(game.interaction->GetDisplaySlot(), slot);
  ReturnProduct(slot->RemoveProduct());  // a customer takes the last unit
  // No frame has run since the unit was taken, so the aim has had no update and the press meets a
  // slot that is now empty.
  game.interaction->SetPrice();
  EXPECT_FALSE(game.prices->IsOpen());
  game.Frames(2);
  EXPECT_FALSE(game.interaction->InInteraction()) << "targeting goes on";
  EXPECT_TRUE(game.save->Price.PlayerProductPriceList.empty());
}

TEST_F(PriceTest, TheScreensCountFollowsTheSlotWhileItIsOpen) {
  StockGame& game = Game({.withUi = true});
  auto* screen = game.world.CreateObject("SetPriceUI")->AddComponent<SetPriceUI>();
  game.ui->SetWidgetListing(true);
  game.Frames(2);
  DisplaySlot* slot = OpenOn(game, FLAKES, 3);
  game.Frames(2);
  ASSERT_TRUE(screen->IsShown());
  // Matches the screen's name as well as the exact text, so the same words drawn by another screen
  // do not count.
  auto shown = [&](const std::string& text) {
    for (const WidgetInfo& w : game.ui->Widgets())
      if (w.kind == WidgetInfo::Kind::Text && w.screen == "SetPriceUI" && w.text == text) return true;
    return false;
  };
  EXPECT_TRUE(shown("x3"));

  // Customers take from the slot while its price is being set, down to the last unit; then it is
  // filled again.
  const struct {
    // The counts run on from the 3 units stocked at the start: 3 - 1 = 2, 2 - 2 = 0, then 0 + 4 =
    // 4. At zero the screen stays open and shows x0.
    int take, put;
    const char* count;
  } steps[] = {{1, 0, "x2"}, {2, 0, "x0"}, {0, 4, "x4"}};
  for (const auto& step : steps) {
    for (int i = 0; i < step.take; ++i) ReturnProduct(slot->RemoveProduct());
    if (step.put > 0) game.Stock(slot, P(FLAKES), step.put);
    game.Frames(2);
    EXPECT_EQ(game.prices->CountText(), step.count);
    EXPECT_TRUE(shown(step.count)) << step.count;
  }

  // Once closed, the slot is let go: what happens to it no longer reaches the screen's texts.
  game.prices->ConfirmPrice();
  game.Frames(2);
  // The slot drops to 3 units, yet even a direct refresh keeps x4, because the controller no
  // longer follows the slot after confirming.
  ReturnProduct(slot->RemoveProduct());
  game.prices->RefreshCountText();
  EXPECT_EQ(game.prices->CountText(), "x4");
}

TEST_F(PriceTest, PricesArePartOfTheSavedGame) {
  {
    StockGame& game = Game();
    OpenOn(game, MINTS);
    game.prices->SetCurrentPrice(0.75f);
    game.prices->ConfirmPrice();
  }
  // The first game's reference ends with the block above, so the checks from here on can only
  // reach the restarted game.
  StockGame& game = Restart();
  game.Start();
  ASSERT_NE(game.prices->GetPriceSetByPlayer(MINTS), nullptr);
  EXPECT_FLOAT_EQ(game.prices->GetPriceSetByPlayer(MINTS)->price, 0.75f);
  // Compares addresses: the controller works on the save's own list, not a copy, so a confirmed
  // price needs no further step to become part of the save data.
  EXPECT_EQ(&game.prices->PlayerProductPriceList(), &game.save->Price.PlayerProductPriceList);
}

}  // namespace
}  // namespace tb::stocktest
