/*
 * Checks how catalogue JSON becomes linked definitions, and how those definitions are then found
 * by ID. One test compares the values loaded from a small fixture; a parameterised suite takes the
 * same fixture, damages one part of it and requires a refusal that names the file and the place.
 * The edits and expected messages rely on the fixture's IDs, names and list positions, so a change
 * to the fixture has to be carried into them. The last tests put an IDManager on a World object
 * and look definitions up through it, directly and from saved records.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Catalogue.h"
#include "core/IDManager.h"
#include "core/SaveData.h"
#include "platform/core/World.h"

namespace tb {
namespace {

using Json = nlohmann::ordered_json;

// TB_CORE_FIXTURES has to expand to a string literal, because the path is built by joining
// adjacent literals at compile time.
const char* kFixture = TB_CORE_FIXTURES "/small_catalogue.json";

// Returns the raw text rather than a parsed tree, so that callers can either edit it as JSON or
// damage it as text. The stream is not checked: a file that cannot be opened gives an empty
// string, which then fails in the caller's parse.
std::string FixtureText() {
  std::ifstream in(kFixture);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The size checks are ASSERTs because the lines after them index into those lists; carrying on
// after a wrong size would read out of range.
TEST(Catalogue, TheFixtureLoadsWithEveryValue) {
  Catalogue c;
  std::string error;
  ASSERT_TRUE(LoadCatalogue(kFixture, c, error)) << error;

  ASSERT_EQ(c.products.size(), 3u);
  const ProductSO& flakes = c.products[0];
  EXPECT_EQ(flakes.ID, 1);
  EXPECT_EQ(flakes.productType, "Crunchy");
  EXPECT_EQ(flakes.productName, "Corn Flakes");
  // Exact comparison works because the number read from the file ends up as the same float as the
  // literal. The base price of 1.2 lies below the minimum of 1.3 and the fixture still loads, so
  // minPrice is no lower bound for basePrice.
  EXPECT_EQ(flakes.basePrice, 1.2f);
  EXPECT_EQ(flakes.minPrice, 1.3f);
  EXPECT_EQ(flakes.maxPrice, 4.5f);
  EXPECT_EQ(flakes.marketPrice, 2.6f);
  EXPECT_EQ(flakes.boxSize, BoxSize::_20x20x20);
  EXPECT_EQ(flakes.furnitureType, FurnitureType::Shelf);
  // Eight units fill one layer of the 2 by 4 dimension checked below exactly, since 2 x 4 = 8.
  EXPECT_EQ(flakes.gridLayoutInBox.productCount, 8);
  EXPECT_EQ(flakes.gridLayoutInBox.productRotation, Vec3(0.f, 90.f, 0.f));
  EXPECT_EQ(flakes.gridLayoutInBox.spacing, Vec3(0.09f, 0.2f, 0.045f));
  EXPECT_EQ(flakes.gridLayoutInBox.dimension, glm::ivec2(2, 4));
  EXPECT_EQ(flakes.gridLayoutInDisplay.layers, 1);           // optional, defaults to 1
  EXPECT_EQ(flakes.gridLayoutInDisplay.scaleMultiplier, 1.f);
  EXPECT_EQ(c.products[1].gridLayoutInBox.layers, 2);
  EXPECT_EQ(c.products[2].gridLayoutInBox.offset, Vec3(0.f));
  EXPECT_EQ(flakes.product, nullptr);  // the content code fills templates and icons later
  EXPECT_EQ(flakes.productIcon, -1);

  const ProductModel& model = flakes.model;
  EXPECT_EQ(model.shape, "cereal_box");
  EXPECT_EQ(model.size, Vec3(0.08f, 0.18f, 0.04f));
  // Each pair of hex digits is scaled by 255, so F2 is 242 / 255, about 0.949. The tolerance
  // allows for rounding in that division.
  EXPECT_NEAR(model.color.r, 0xF2 / 255.f, 1e-6f);
  EXPECT_NEAR(model.color.b, 0x4E / 255.f, 1e-6f);
  // The colour was given without an alpha and comes out opaque, while the accent carries its own
  // alpha of 80 hex, 128 / 255 or about 0.502.
  EXPECT_EQ(model.color.a, 1.f);
  EXPECT_NEAR(model.accent.a, 0x80 / 255.f, 1e-6f);
  EXPECT_EQ(model.label, "FLAKES");
  ASSERT_EQ(model.extraText.size(), 1u);
  // The value stays text even though it looks like a colour; whoever uses it has to convert it.
  EXPECT_EQ(model.extraText[0], (std::pair<std::string, std::string>{"capColor", "#FFFFFF"}));
  ASSERT_EQ(model.extraNumbers.size(), 2u);
  EXPECT_EQ(model.extraNumbers[0].first, "stripes");
  // Extra numbers are held as lists, so an entry can carry several values under one key.
  EXPECT_EQ(model.extraNumbers[1].second, (std::vector<float>{0.1f, 0.2f}));

  ASSERT_EQ(c.furniture.size(), 2u);
  EXPECT_EQ(c.furniture[0].furnitureName, "Wall Shelf");
  EXPECT_EQ(c.furniture[0].model, "shelf_small");
  EXPECT_TRUE(c.furniture[0].holdsProducts);
  EXPECT_FALSE(c.furniture[1].holdsProducts);

  ASSERT_EQ(c.licenses.size(), 2u);
  ASSERT_EQ(c.licenses[1].products.size(), 2u);
  // The licence lists its products in the opposite order to the product list, which shows that the
  // licence's own order is kept.
  EXPECT_EQ(c.licenses[1].products[0], &c.products[1]);  // resolved to the definitions themselves
  EXPECT_EQ(c.licenses[1].products[1], &c.products[0]);
  EXPECT_EQ(c.licenses[1].cost, 99.5f);
  EXPECT_EQ(c.defaultLicenses, (std::vector<int>{1}));

  ASSERT_EQ(c.sections.size(), 3u);
  // This is a section ID and not a list position: the section it refers to is sections[0].
  EXPECT_EQ(c.sections[1].requiredSectionID, 1);
  EXPECT_EQ(c.sections[2].requiredSectionID, -1);  // optional, -1 means none
  EXPECT_EQ(c.sections[1].dailyRentCost, 25.f);
  EXPECT_EQ(c.baseDailyRent, 20.f);

  ASSERT_EQ(c.objectives.size(), 26u);
  EXPECT_EQ(c.objectives[0].type, ObjectiveType::Checkout);
  EXPECT_EQ(c.objectives[0].count, 3);
  EXPECT_EQ(c.objectives[2].type, ObjectiveType::Other);
  // An objective of type Other needs no count and reads as 0, whereas a Checkout objective without
  // one is refused, as the counted_objective_without_count case shows.
  EXPECT_EQ(c.objectives[2].count, 0);
  EXPECT_EQ(c.objectives[25].energy, 31);

  // Keys are sorted by t whatever order the file gives.
  EXPECT_EQ(c.lightPreset.DayFillColor.Evaluate(0.f), Color(0.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(c.lightPreset.DayFillColor.Evaluate(0.25f), Color(0.5f, 0.5f, 0.5f, 1.f));
  EXPECT_FLOAT_EQ(c.lightPreset.DayLightIntensity.Evaluate(0.75f), 0.65f);

  ASSERT_EQ(c.music.size(), 2u);
  EXPECT_EQ(c.music[0].style, "bossa");
  EXPECT_EQ(c.music[0].tempo, 96.f);
  EXPECT_EQ(c.music[1].tempo, 100.f);
}

TEST(Catalogue, TheShippedCatalogueLoads) {
  const std::filesystem::path shipped = std::filesystem::path(TB_ASSET_DIR) / "catalogue.json";
  // A build without the asset file skips this test instead of failing it. A file that exists but
  // is refused still fails, with the loader's message shown.
  if (!std::filesystem::exists(shipped)) GTEST_SKIP() << "no " << shipped;
  Catalogue c;
  std::string error;
  EXPECT_TRUE(LoadCatalogue(shipped, c, error)) << error;
}

// Licences hold plain pointers to elements of the product list, so a move has to carry those
// elements over without changing their addresses. Copying them one by one would leave the licences
// pointing into the source object.
TEST(Catalogue, MovingItKeepsLicencesPointingAtItsProducts) {
  Catalogue first;
  std::string error;
  ASSERT_TRUE(LoadCatalogue(kFixture, first, error)) << error;
  Catalogue moved = std::move(first);
  EXPECT_EQ(moved.licenses[0].products[0], &moved.products[0]);
  EXPECT_EQ(moved.licenses[0].products[0]->productName, "Corn Flakes");
}

struct Broken {
  // Becomes the suffix of the test's name, so it must be unique in the suite and use only letters,
  // digits and underscores.
  const char* name;
  // Changes the parsed fixture in place, before it is written back to text.
  std::function<void(Json&)> edit;
  std::vector<std::string> mentions;  // every one must appear in the message
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Broken. Without it, a failing case would print the parameter as raw bytes.
void PrintTo(const Broken& b, std::ostream* os) { *os << b.name; }

class BrokenCatalogue : public ::testing::TestWithParam<Broken> {};

TEST_P(BrokenCatalogue, IsRefusedNamingFileEntryAndField) {
  // Each case parses a tree of its own, so one case's damage cannot reach another.
  Json root = Json::parse(FixtureText());
  GetParam().edit(root);
  Catalogue c;
  // A marker that matches neither the fixture's 20 nor the default of 10, so a loader that wrote
  // to the destination before refusing would be noticed.
  c.baseDailyRent = 123.f;
  std::string error;
  // The edited tree goes back through text, so the whole parser runs and not just the checks
  // behind it.
  EXPECT_FALSE(ParseCatalogue(root.dump(1), "catalogue.json", c, error));
  // Searching backwards from position 0 can only match at the start, which makes this a test for a
  // prefix.
  EXPECT_EQ(error.rfind("catalogue.json: ", 0), 0u) << error;
  // The fragments are looked for independently, so their order in the message is not checked.
  for (const std::string& m : GetParam().mentions) EXPECT_NE(error.find(m), std::string::npos) << "missing [" << m << "] in: " << error;
  // A refused catalogue leaves the destination as it was.
  EXPECT_TRUE(c.products.empty());
  EXPECT_EQ(c.baseDailyRent, 123.f);
}

// Takes the position in the list, not the ID; position 0 holds ID 1. The returned reference points
// into root, which is what lets the cases assign through it.
Json& Product(Json& root, int i) { return root["products"][static_cast<std::size_t>(i)]; }

// Most cases start from a valid fixture and break a single rule, so the expected fragments
// identify that rule. For count_above_positions, a 3 x 2 grid with 2 layers has 12 positions and
// 13 units are asked for. For sections_in_a_loop, section 2 already requires section 1, so making
// section 1 require section 2 closes the chain 1 -> 2 -> 1. Fragments that begin with a slash are
// paths into the JSON and use list positions, not IDs. The closing lambda turns each case's name
// into the test name.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BrokenCatalogue,
    ::testing::Values(
        Broken{"duplicate_product_id", [](Json& r) { Product(r, 2)["ID"] = 2; },
               {"products[2] (ID 2 \"Peas\")", "field \"ID\"", "already used by products[1]", "/products/2/ID"}},
        Broken{"duplicate_furniture_id", [](Json& r) { r["furniture"][1]["ID"] = 1; },
               {"furniture[1]", "\"ID\"", "already used by furniture[0]"}},
        Broken{"duplicate_licence_id", [](Json& r) { r["licenses"][1]["ID"] = 1; },
               {"licenses[1]", "\"ID\"", "already used"}},
        Broken{"duplicate_section_id", [](Json& r) { r["sections"][2]["ID"] = 2; },
               {"sections[2]", "\"ID\"", "already used by sections[1]"}},
        Broken{"negative_id", [](Json& r) { Product(r, 1)["ID"] = -1; }, {"products[1]", "\"ID\"", "negative"}},
        Broken{"no_product_one", [](Json& r) { Product(r, 0)["ID"] = 9; }, {"products", "\"ID\"", "ID 1"}},
        Broken{"dimension_below_one", [](Json& r) { Product(r, 0)["gridLayoutInDisplay"]["dimension"][1] = 0; },
               {"products[0] (ID 1 \"Corn Flakes\")", "field \"gridLayoutInDisplay.dimension\"", "below 1",
                "/products/0/gridLayoutInDisplay/dimension/1"}},
        Broken{"count_above_positions", [](Json& r) { Product(r, 1)["gridLayoutInBox"]["productCount"] = 13; },
               {"products[1]", "field \"gridLayoutInBox.productCount\"", "3 x 2 x 2 = 12 positions"}},
        Broken{"layers_below_one", [](Json& r) { Product(r, 1)["gridLayoutInBox"]["layers"] = 0; },
               {"products[1]", "\"gridLayoutInBox.layers\""}},
        Broken{"zero_product_count", [](Json& r) { Product(r, 2)["gridLayoutInDisplay"]["productCount"] = 0; },
               {"products[2]", "\"gridLayoutInDisplay.productCount\"", "below 1"}},
        Broken{"too_few_objectives", [](Json& r) { r["objectives"].erase(25); },
               {"objectives", "25 entries", "at least 26"}},
        Broken{"objective_of_the_wrong_type", [](Json& r) { r["objectives"][3]["type"] = "Other"; },
               {"objectives[3] (\"Goal 4\")", "field \"type\"", "must be of type Checkout, found Other"}},
        Broken{"counted_objective_without_count", [](Json& r) { r["objectives"][0].erase("count"); },
               {"objectives[0]", "\"count\"", "is missing"}},
        Broken{"min_above_max", [](Json& r) { Product(r, 2)["minPrice"] = 1.5; },
               {"products[2]", "field \"minPrice\"", "1.5 is above maxPrice 1", "/products/2/minPrice"}},
        Broken{"negative_price", [](Json& r) { Product(r, 0)["basePrice"] = -1; }, {"\"basePrice\"", "negative"}},
        Broken{"unknown_box_size", [](Json& r) { Product(r, 0)["boxSize"] = "_99x99x99"; },
               {"products[0]", "field \"boxSize\"", "unknown value \"_99x99x99\"", "_15x15x15"}},
        Broken{"unknown_furniture_type", [](Json& r) { r["furniture"][0]["furnitureType"] = "Sofa"; },
               {"furniture[0] (ID 1 \"Wall Shelf\")", "\"furnitureType\"", "Sofa", "Shelf, Fridge, Freezer"}},
        Broken{"unknown_objective_type", [](Json& r) { r["objectives"][2]["type"] = "Dance"; },
               {"objectives[2]", "\"type\"", "Dance"}},
        Broken{"licence_names_unknown_product", [](Json& r) { r["licenses"][1]["products"][1] = 42; },
               {"licenses[1] (ID 2 \"Dairy\")", "field \"products\"", "product 42", "/licenses/1/products/1"}},
        Broken{"default_licence_unknown", [](Json& r) { r["defaultLicenses"][0] = 7; },
               {"defaultLicenses", "licence 7", "/defaultLicenses/0"}},
        Broken{"section_requires_unknown_section", [](Json& r) { r["sections"][1]["requiredSectionID"] = 8; },
               {"sections[1] (ID 2 \"Annex\")", "field \"requiredSectionID\"", "section 8"}},
        Broken{"sections_in_a_loop", [](Json& r) { r["sections"][0]["requiredSectionID"] = 2; },
               {"sections[0]", "\"requiredSectionID\"", "loop", "1 -> 2 -> 1"}},
        Broken{"price_of_the_wrong_type", [](Json& r) { Product(r, 1)["basePrice"] = "cheap"; },
               {"products[1]", "field \"basePrice\"", "expected a number", "text \"cheap\"", "/products/1/basePrice"}},
        Broken{"id_of_the_wrong_type", [](Json& r) { r["sections"][0]["ID"] = 1.5; },
               {"sections[0]", "\"ID\"", "whole number"}},
        Broken{"missing_field", [](Json& r) { Product(r, 0).erase("marketPrice"); },
               {"products[0]", "field \"marketPrice\"", "is missing"}},
        Broken{"grid_not_an_object", [](Json& r) { Product(r, 0)["gridLayoutInBox"] = 4; },
               {"products[0]", "\"gridLayoutInBox\"", "expected an object"}},
        Broken{"spacing_too_short", [](Json& r) { Product(r, 0)["gridLayoutInBox"]["spacing"] = {1, 2}; },
               {"\"gridLayoutInBox.spacing\"", "3 numbers"}},
        Broken{"bad_model_colour", [](Json& r) { Product(r, 0)["model"]["color"] = "#GG0000"; },
               {"products[0]", "field \"model.color\"", "#RRGGBB"}},
        Broken{"bad_light_key", [](Json& r) { r["lightPreset"]["DayFillColor"][0]["t"] = 2; },
               {"lightPreset.DayFillColor[0]", "\"t\"", "outside 0..1"}},
        Broken{"product_list_missing", [](Json& r) { r.erase("products"); }, {"top level", "\"products\"", "is missing"}},
        Broken{"list_of_the_wrong_type", [](Json& r) { r["sections"] = "none"; },
               {"top level", "\"sections\"", "expected a list"}},
        Broken{"entry_not_an_object", [](Json& r) { r["furniture"][1] = 3; }, {"furniture[1]", "expected an object"}},
        // Sizes the game cannot hold: each would crash, hang or overflow further on.
        Broken{"display_grid_65536_square", [](Json& r) { Product(r, 0)["gridLayoutInDisplay"]["dimension"] = {65536, 65536}; },
               {"products[0]", "field \"gridLayoutInDisplay.dimension\"", "65536 at index 0 is above the limit of 32",
                "/products/0/gridLayoutInDisplay/dimension/0"}},
        Broken{"huge_count_on_a_huge_grid", [](Json& r) {
                 // The reference matters: plain auto would copy the grid and leave root undamaged.
                 auto& g = Product(r, 0)["gridLayoutInDisplay"];
                 // The largest 32-bit int. The dimensions below are over their limit too, yet the
                 // message must name the count, so this case also fixes which of the two problems
                 // is reported.
                 g["productCount"] = 2147483647;
                 // The product is 10,000,000,000, which does not fit in a 32-bit int.
                 g["dimension"] = {100000, 100000};
               },
               {"products[0]", "field \"gridLayoutInDisplay.productCount\"", "2147483647 is above the limit of 200 units on a slot"}},
        Broken{"million_units_in_the_tutorial_box", [](Json& r) {
                 auto& g = Product(r, 0)["gridLayoutInBox"];
                 // Equal to the 1000 x 1000 positions of the grid, so comparing the count with the
                 // positions would not refuse it. The limit on units in a box has to.
                 g["productCount"] = 1000000;
                 g["dimension"] = {1000, 1000};
               },
               {"products[0] (ID 1 \"Corn Flakes\")", "field \"gridLayoutInBox.productCount\"",
                "1000000 is above the limit of 100 units in a box"}},
        Broken{"layers_beyond_the_limit", [](Json& r) { Product(r, 1)["gridLayoutInBox"]["layers"] = 2147483647; },
               {"products[1]", "field \"gridLayoutInBox.layers\"", "2147483647 is above the limit of 32"}},
        Broken{"a_count_that_overflows_int_when_multiplied", [](Json& r) {
                 auto& g = Product(r, 1)["gridLayoutInBox"];
                 // Both dimensions and the layers sit exactly at the limit of 32, not above it, so
                 // none of them causes the refusal. Together they give 32 x 32 x 32 = 32768
                 // positions.
                 g["dimension"] = {32, 32};
                 g["layers"] = 32;
                 g["productCount"] = 32768;  // fits the grid; a box cannot hold it
               },
               {"products[1]", "\"gridLayoutInBox.productCount\"", "above the limit of 100"}},
        Broken{"five_thousand_slots_on_a_piece", [](Json& r) { r["furniture"][0]["slots"] = Json(std::vector<std::string>(5000, "LOW")); },
               {"furniture[0] (ID 1 \"Wall Shelf\")", "field \"slots\"", "has 5000 slots; at most 32", "/furniture/0/slots"}},
        Broken{"a_slot_of_no_height", [](Json& r) { r["furniture"][0]["slots"] = {"LOW", "TOP"}; },
               {"furniture[0]", "field \"slots\"", "LOW, MID or HIGH", "text \"TOP\" at index 1", "/furniture/0/slots/1"}},
        Broken{"a_list_too_long", [](Json& r) { r["sections"] = Json(std::vector<int>(10001, 0)); },
               {"top level", "field \"sections\"", "has 10001 entries; at most 10000"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Catalogue, TextThatIsNotJsonIsRefusedWithItsPosition) {
  Catalogue c;
  std::string error;
  std::string text = FixtureText();
  // Places stray text before a key in the middle of the document, so the parser has accepted some
  // input before it fails and has a position to report. The search includes the closing quote, so
  // it does not stop at furnitureType.
  text.insert(text.find("\"furniture\""), "oops ");
  EXPECT_FALSE(ParseCatalogue(text, "catalogue.json", c, error));
  EXPECT_EQ(error.rfind("catalogue.json: not valid JSON", 0), 0u) << error;
  EXPECT_NE(error.find("line"), std::string::npos) << error;

  // Valid JSON, but the root is a list where an object is needed, so the complaint is about
  // structure and not syntax.
  EXPECT_FALSE(ParseCatalogue("[1, 2]", "catalogue.json", c, error));
  EXPECT_NE(error.find("top level"), std::string::npos) << error;
  EXPECT_FALSE(ParseCatalogue("", "catalogue.json", c, error));
  // A file that cannot be read is reported through the same return value and message as bad
  // content, with its path included.
  EXPECT_FALSE(LoadCatalogue("/nonexistent/catalogue.json", c, error));
  EXPECT_NE(error.find("/nonexistent/catalogue.json"), std::string::npos) << error;
}

TEST(Catalogue, UnknownKeysAndOptionalPartsMayBeLeftOut) {
  Json root = Json::parse(FixtureText());
  root.erase("lightPreset");
  root.erase("music");
  root.erase("baseDailyRent");
  Product(root, 0).erase("model");
  // A key the loader does not know is ignored, not refused.
  Product(root, 0)["notes"] = "anything";
  Catalogue c;
  std::string error;
  ASSERT_TRUE(ParseCatalogue(root.dump(), "catalogue.json", c, error)) << error;
  // With the key absent the rent is 10, not the 20 that the fixture gives.
  EXPECT_EQ(c.baseDailyRent, 10.f);
  EXPECT_TRUE(c.music.empty());
  // Without a preset the gradient gives opaque white and the curve gives 1, at a time that no key
  // covers.
  EXPECT_EQ(c.lightPreset.DayFillColor.Evaluate(0.3f), Color(1.f));
  EXPECT_EQ(c.lightPreset.DayLightIntensity.Evaluate(0.3f), 1.f);
  EXPECT_TRUE(c.products[0].model.shape.empty());
}

TEST(Catalogue, ParseHexColor) {
  // Starts as a mid grey, so the checks below can only pass if the call writes the colour.
  Color c(0.5f);
  EXPECT_TRUE(ParseHexColor("#FF000080", c));
  EXPECT_EQ(c.r, 1.f);
  EXPECT_NEAR(c.a, 128.f / 255.f, 1e-6f);
  EXPECT_TRUE(ParseHexColor("#00ff00", c));
  // Lower-case digits are accepted. The alpha left at 128 / 255 by the previous call must return
  // to 1, so six digits set all four channels.
  EXPECT_EQ(c, Color(0.f, 1.f, 0.f, 1.f));
  // The last and third-last strings have the right length, but 0x and + are prefixes that general
  // number parsers accept. The others have the wrong length, lack the # or end in a space.
  for (const char* bad : {"", "#", "00FF00", "#00FF0", "#00FF00F", "#0xFF00", "#00FF00 ", "#+1FF00"}) {
    Color keep(0.5f);
    EXPECT_FALSE(ParseHexColor(bad, keep)) << bad;
    // A refused string leaves the caller's colour as it was.
    EXPECT_EQ(keep, Color(0.5f)) << bad;
  }
}

TEST(IDManager, LooksDefinitionsUpFirstMatchFirst) {
  ProductSO a, b, c;
  a.ID = 1;
  b.ID = 2;
  c.ID = 2;  // a later duplicate is never returned
  LicenseSO l;
  l.ID = 4;
  SectionSO s;
  s.ID = 0;
  // Declared after the definitions and so destroyed before them, which means the manager's lists
  // never outlive what they point to.
  World world;
  auto* ids = world.CreateObject("[Game]")->AddComponent<IDManager>();
  ids->productList = {&a, &b, &c};
  ids->licenseList = {&l};
  ids->sectionList = {&s};
  EXPECT_EQ(IDManager::Instance, ids);
  EXPECT_EQ(ids->GetProductFromID(2), &b);
  EXPECT_EQ(ids->GetProductFromID(1), &a);
  // A negative ID finds nothing and gives null, while 0 is an ordinary ID, as the section lookup
  // below shows.
  EXPECT_EQ(ids->GetProductFromID(-1), nullptr);
  EXPECT_EQ(ids->GetProductFromID(3), nullptr);
  // The furniture list was never filled, so the lookup runs over an empty list and gives null.
  EXPECT_EQ(ids->GetFurnitureFromID(1), nullptr);
  EXPECT_EQ(ids->GetLicenseFromID(4), &l);
  EXPECT_EQ(ids->GetSectionFromID(0), &s);
  EXPECT_EQ(ids->GetSectionFromID(-1), nullptr);
  // Counts entries, not distinct IDs: the hidden duplicate is included.
  EXPECT_EQ(ids->GetProductListCount(), 3);
  EXPECT_EQ(ids->GetLicenseListCount(), 1);
}

TEST(IDManager, ResolvesSavedRecordsThroughTheCatalogue) {
  Catalogue catalogue;
  std::string error;
  ASSERT_TRUE(LoadCatalogue(kFixture, catalogue, error)) << error;
  World world;
  // The manager refers to this very catalogue, as the address check below proves, so the catalogue
  // is declared before the world and outlives it.
  auto* ids = world.CreateObject("[Game]")->AddComponent<IDManager>(catalogue);
  EXPECT_EQ(ids->catalogue(), &catalogue);
  EXPECT_EQ(ids->GetFurnitureFromID(2)->furnitureName, "Trash Bin");
  BoxData box;
  // Product() is given no manager, so its lookups depend on the IDManager created above. A box
  // that has not been assigned a product gives null.
  EXPECT_EQ(box.Product(), nullptr);  // an empty box
  box.productID = 3;
  ASSERT_NE(box.Product(), nullptr);
  EXPECT_EQ(box.Product()->productName, "Peas");
  // The leading 2 is the product ID, which in this fixture belongs to the entry at position 1.
  DisplayProductQuantity slot{2, {1, 1}};
  EXPECT_EQ(slot.Product(), &catalogue.products[1]);
}

}  // namespace
}  // namespace tb
