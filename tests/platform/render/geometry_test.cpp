// CPU-side geometry, fonts and images: nothing here needs a window.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>

#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Texture.h"

namespace tb {
namespace {

namespace P = Primitives;
constexpr float kPi = std::numbers::pi_v<float>;

// Volume enclosed by the triangles (positive when they wind counter-clockwise seen from outside).
// A hole, a flipped face or a missing cap shows up as a wrong volume.
double SignedVolume(const Mesh& m) {
  double v = 0.0;
  // Writing the bound as i + 2 < size keeps the unsigned arithmetic from wrapping on an empty
  // index list and skips a trailing incomplete triple.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::dvec3 a(m.positions[m.indices[i]]), b(m.positions[m.indices[i + 1]]), c(m.positions[m.indices[i + 2]]);
    // Each triangle adds the signed volume of the tetrahedron it forms with the origin; for
    // (1,0,0), (0,1,0), (0,0,1) that is 1/6. In a closed mesh the parts outside the surface
    // cancel, so where the mesh sits does not matter. Doubles leave room for the 1e-6 relative
    // tolerances used below.
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// Every triangle's winding agrees with its vertices' normals.
bool WindingMatchesNormals(const Mesh& m) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    // Indices are used unchecked here, so callers that cannot vouch for the mesh run WellFormed
    // first.
    const auto ia = m.indices[i], ib = m.indices[i + 1], ic = m.indices[i + 2];
    const Vec3 face = glm::cross(m.positions[ib] - m.positions[ia], m.positions[ic] - m.positions[ia]);
    if (glm::length(face) < 1e-9f) continue;  // degenerate slivers carry no direction
    // Only the sign counts, so neither the cross product nor the sum of normals is normalised. A
    // zero dot product also fails: a face at right angles to its normals is wrong too.
    if (glm::dot(face, m.normals[ia] + m.normals[ib] + m.normals[ic]) <= 0.f) return false;
  }
  return true;
}

// Checks what the other helpers and the tests rely on: one normal, uv and colour per position,
// whole triangles, indices in range and normals of unit length within 1e-3. An empty mesh passes,
// which the bad-size test needs.
bool WellFormed(const Mesh& m) {
  const std::size_t n = m.positions.size();
  if (m.normals.size() != n || m.uvs.size() != n || m.colors.size() != n || m.indices.size() % 3) return false;
  for (auto i : m.indices)
    if (i >= n) return false;
  for (const Vec3& nm : m.normals)
    if (std::abs(glm::length(nm) - 1.f) > 1e-3f) return false;
  return true;
}

// Splits the shape into a core box, six face slabs of thickness r, twelve quarter cylinders (three
// full ones of lengths x, y and z) and eight corner octants making one sphere. For 1 × 2 × 3 with
// r = 0.2 the core is 0.6 × 1.6 × 2.6, and the sum 2.496 + 2.672 + 0.603 + 0.034 is about 5.80, a
// little under the 6 of the sharp box.
double RoundedBoxVolume(double a, double b, double c, double r) {
  const double x = a - 2 * r, y = b - 2 * r, z = c - 2 * r;
  return x * y * z + 2 * r * (x * y + y * z + x * z) + kPi * r * r * (x + y + z) + 4.0 / 3.0 * kPi * r * r * r;
}

struct ClosedShape {
  const char* name;
  // Held as a function so that the mesh is built inside the loop, under the trace that carries the
  // shape's name.
  std::function<Mesh()> make;
  double volume;     // exact volume of the ideal shape
  double tolerance;  // relative: facets cut a little off round shapes
  Vec3 size;         // bounding box
};

TEST(PrimitivesTest, ClosedShapesAreWatertightOutwardAndTheRightSize) {
  const float r = 0.5f;
  // The capsule's 3 is its full height, so a cylinder of length 3 - 2 × 0.5 = 2 remains between
  // the two half spheres. The L is a 2 × 1 foot plus a 1 × 2 upright, area 4, times depth 0.5. It
  // is listed in both point orders because an outline given clockwise must still come out facing
  // outwards with a positive volume.
  const ClosedShape shapes[] = {
      {"box", [] { return P::Box({1.f, 2.f, 3.f}); }, 6.0, 1e-6, {1, 2, 3}},
      {"rounded box", [] { return P::RoundedBox({1.f, 2.f, 3.f}, 0.2f, 4); }, RoundedBoxVolume(1, 2, 3, 0.2), 0.01,
       {1, 2, 3}},
      {"cylinder", [=] { return P::Cylinder(r, 2.f, 64); }, kPi * r * r * 2.0, 0.01, {1, 2, 1}},
      {"cone", [=] { return P::Frustum(r, 0.f, 1.f, 64); }, kPi * r * r / 3.0, 0.01, {1, 1, 1}},
      {"sphere", [=] { return P::Sphere(r, 48, 32); }, 4.0 / 3.0 * kPi * r * r * r, 0.01, {1, 1, 1}},
      {"capsule", [=] { return P::Capsule(r, 3.f, 48, 32); }, kPi * r * r * 2.0 + 4.0 / 3.0 * kPi * r * r * r, 0.01, {1, 3, 1}},
      {"extruded L", [] { return P::Extrude({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 0.5f); }, 4.0 * 0.5, 1e-6,
       {2, 3, 0.5f}},
      {"extruded L, clockwise", [] { return P::Extrude({{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 0}, {0, 0}}, 0.5f); }, 2.0, 1e-6,
       {2, 3, 0.5f}},
  };
  for (const ClosedShape& s : shapes) {
    SCOPED_TRACE(s.name);
    const Mesh m = s.make();
    // This has to stop the test on failure: the two checks after it look up positions through the
    // indices and would read out of bounds on a broken mesh.
    ASSERT_TRUE(WellFormed(m));
    EXPECT_TRUE(WindingMatchesNormals(m));
    // The table's tolerance is relative, so it is scaled by the volume: 0.01 on the cylinder's
    // 1.57 allows about 0.016.
    EXPECT_NEAR(SignedVolume(m), s.volume, s.volume * s.tolerance);
    const Vec3 size = m.bounds().Size();
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], s.size[k], 1e-4f);
  }
}

TEST(PrimitivesTest, OpenShapesFaceTheirStatedSide) {
  const Mesh plane = P::Plane(2.f, 4.f, 3);
  ASSERT_TRUE(WellFormed(plane));
  // Three segments a side give 3 × 3 cells of two triangles each.
  EXPECT_EQ(plane.TriangleCount(), 18u);
  EXPECT_TRUE(WindingMatchesNormals(plane));
  for (const Vec3& n : plane.normals) EXPECT_EQ(n, Axis::Up);

  const Mesh quad = P::Quad(1.f, 0.5f);
  ASSERT_TRUE(WellFormed(quad));
  EXPECT_TRUE(WindingMatchesNormals(quad));
  EXPECT_EQ(quad.normals[0], Vec3(0, 0, 1));

  // An open tube has no caps: it encloses nothing but still faces outwards.
  const Mesh tube = P::Cylinder(0.5f, 1.f, 12, false);
  EXPECT_TRUE(WindingMatchesNormals(tube));
  // Dropping y leaves the direction from the tube's axis to the vertex; a positive dot product
  // means that the normal points away from the axis. Volume cannot be used here, as the tube is
  // open.
  for (std::size_t i = 0; i < tube.positions.size(); ++i)
    EXPECT_GT(glm::dot(tube.normals[i], Vec3(tube.positions[i].x, 0, tube.positions[i].z)), 0.f);
}

TEST(PrimitivesTest, BadSizesGiveEmptyOrFlatMeshesNotGarbage) {
  const float nan = std::nanf("");
  // Each call mixes in NaN, zero, negative or oversized arguments, or an outline with too few or
  // non-finite points. Whether a builder returns an empty mesh or a flattened one is left open;
  // the loop only demands that the result is well formed and finite.
  const Mesh meshes[] = {P::Box({nan, -1.f, 2.f}), P::RoundedBox({1, 1, 1}, nan, -5), P::Cylinder(-1.f, nan, -3),
                         P::Sphere(nan, 0, 0), P::Capsule(1.f, 0.f, 2, 0), P::Plane(-3.f, nan, 100000),
                         P::Extrude({{0, 0}, {1, 1}}, 1.f), P::Extrude({{0, 0}, {nan, 1}, {1, 0}, {1, 1}}, nan)};
  for (const Mesh& m : meshes) {
    EXPECT_TRUE(WellFormed(m));
    for (const Vec3& p : m.positions) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  // A capsule asked to be shorter than its width becomes a sphere.
  EXPECT_NEAR(P::Capsule(1.f, 0.f, 8, 4).bounds().Size().y, 2.f, 1e-4f);
}

// Signed area of the triangles: (0,0), (1,0), (1,1) gives +0.5 and the reverse order -0.5. A
// triangle wound clockwise therefore lowers the total instead of passing unnoticed.
double PolygonArea(const std::vector<Vec2>& p, const std::vector<std::uint32_t>& tris) {
  double area = 0.0;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const Vec2 a = p[tris[i]], b = p[tris[i + 1]], c = p[tris[i + 2]];
    area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
  }
  return area;
}

TEST(PrimitivesTest, TriangulationCoversConcaveOutlinesAndSurvivesDegenerateOnes) {
  struct Case {
    const char* name;
    std::vector<Vec2> polygon;
    double area;  // covered area, counter-clockwise triangles
  };
  // The comb is a 5 × 3 block less two notches of 1 × 2, so 15 - 4 = 11. Clockwise input expects
  // the same positive area as counter-clockwise input, and outlines that enclose nothing expect 0.
  const Case cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
      {"clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 11.0},
      {"collinear points on an edge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4.0},
      {"a repeated point", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
      {"two points", {{0, 0}, {1, 1}}, 0.0},
      {"a line", {{0, 0}, {1, 1}, {2, 2}}, 0.0},
      {"not a number", {{0, 0}, {std::nanf(""), 0}, {1, 1}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto tris = P::Triangulate(c.polygon);
    EXPECT_EQ(tris.size() % 3, 0u);
    // Indices refer to the outline exactly as it was passed in, repeated points included, because
    // PolygonArea looks them up there.
    for (auto i : tris) EXPECT_LT(i, c.polygon.size());
    EXPECT_NEAR(PolygonArea(c.polygon, tris), c.area, 1e-5);
  }
  // A self-crossing outline cannot be triangulated properly, but it must end.
  const auto bow = P::Triangulate({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
  // Reaching this line is the main check, since a triangulator that loops for ever would hang
  // above it. The covered area is not tested.
  EXPECT_EQ(bow.size() % 3, 0u);
}

TEST(MeshBuilderTest, MergesTransformsAndColoursIntoOneMesh) {
  const Mesh unit = P::Box({1.f, 1.f, 1.f});
  Mesh red = unit;
  red.SetColor(Color(1.f, 0.f, 0.f, 1.f));
  MeshBuilder b;
  b.Add(red, Vec3(5, 0, 0), Quat(1, 0, 0, 0), Vec3(1), Color(0.5f, 1.f, 1.f, 1.f));
  // Squashed: normals must stay perpendicular to the faces.
  b.Add(unit, Vec3(0, 0, 0), QuatFromEuler({0.f, 45.f, 0.f}), Vec3(4.f, 1.f, 0.25f));
  // Mirrored: the merged part must still face outwards.
  b.Add(unit, Vec3(0, 5, 0), Quat(1, 0, 0, 0), Vec3(-1.f, 1.f, 1.f));
  const MeshPtr m = b.Build();
  // Build also resets the builder, so a later Add starts a new mesh.
  EXPECT_TRUE(b.Empty());
  ASSERT_TRUE(WellFormed(*m));
  EXPECT_EQ(m->VertexCount(), 3 * unit.VertexCount());
  EXPECT_TRUE(WindingMatchesNormals(*m));
  // Each part has volume 1: the squashed one is 4 × 1 × 0.25, and the mirrored one counts +1 only
  // if its winding was flipped along with its positions. Left unflipped it would count -1 and the
  // sum would be 1.
  EXPECT_NEAR(SignedVolume(*m), 1.0 + 1.0 + 1.0, 1e-4);
  EXPECT_EQ(m->colors[0], Color(0.5f, 0.f, 0.f, 1.f));  // vertex colour × part colour
  // Parts are appended in the order they were added, so this is the first vertex of the second
  // box, which was added without a colour and stays white.
  EXPECT_EQ(m->colors[unit.VertexCount()], Colors::White);
  // The right edge comes from the red box at x = 5 and the top from the mirrored box at y = 5,
  // each reaching half a unit further.
  EXPECT_NEAR(m->bounds().max.x, 5.5f, 1e-5f);
  EXPECT_NEAR(m->bounds().max.y, 5.5f, 1e-5f);
  // A copy is a different mesh to the renderer.
  Mesh copy = *m;
  // The uid belongs to the object and not to its contents, so a copy with equal data must get its
  // own.
  EXPECT_NE(copy.uid(), m->uid());
}

TEST(MeshTest, SanitizeRepairsHandMadeMeshes) {
  Mesh m;
  // Four positions, one of them NaN, against a single normal and no uvs or colours, so every
  // per-vertex array needs filling up.
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {std::nanf(""), 0, 0}};
  m.normals = {{0, 0, 1}};
  m.indices = {0, 1, 2, 0, 2, 9, 1, 2};  // the second triangle points past the end; a stray pair
  const auto before = m.version();
  m.Sanitize();
  EXPECT_TRUE(WellFormed(m));
  // The triangle using index 9 is dropped whole and the last two indices are cut off, leaving one
  // triangle out of eight indices.
  EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 1, 2}));
  // The broken position is replaced rather than removed; removing vertices would shift the indices
  // that refer to later ones.
  EXPECT_EQ(m.positions[3], Vec3(0.f));
  // The version must rise so that anything comparing versions can tell that the data changed.
  EXPECT_GT(m.version(), before);
  EXPECT_EQ(m.bounds().max, Vec3(1, 1, 0));
}

// ---------------------------------------------------------------------------------------------

class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // One font serves the whole suite. release() passes ownership to the raw static pointer, so
    // TearDownTestSuite has to delete it.
    font_ = Font::Load(Font::DefaultPath(false), &error).release();
    ASSERT_NE(font_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }
  static Font* font_;
};
Font* FontTest::font_ = nullptr;

TEST_F(FontTest, LayoutIsAlignedAroundTheOrigin) {
  using A = TextAlignment;
  using V = TextVerticalAlignment;
  const TextLayout centre = font_->Layout("$1.25", A::Center, V::Middle);
  ASSERT_EQ(centre.quads.size(), 5u);
  EXPECT_NEAR(centre.min.x, -centre.max.x, 1e-4f);
  EXPECT_NEAR(centre.min.y, -centre.max.y, 1e-4f);
  EXPECT_NEAR(centre.max.y - centre.min.y, 1.f, 1e-4f);  // one line is one unit tall
  // Quads come in reading order, one for each of the five characters, with strictly growing left
  // edges.
  for (std::size_t i = 1; i < centre.quads.size(); ++i) EXPECT_GT(centre.quads[i].min.x, centre.quads[i - 1].min.x);

  const TextLayout left = font_->Layout("$1.25", A::Left, V::Top);
  // With y pointing up, Left and Top put the origin at the text's upper left corner: the text runs
  // to the right from x = 0 and down from y = 0. Right and Bottom below are the opposite corner.
  EXPECT_NEAR(left.min.x, 0.f, 1e-5f);
  EXPECT_NEAR(left.max.y, 0.f, 1e-5f);
  const TextLayout right = font_->Layout("$1.25", A::Right, V::Bottom);
  EXPECT_NEAR(right.max.x, 0.f, 1e-5f);
  EXPECT_NEAR(right.min.y, 0.f, 1e-5f);
  // Alignment only shifts the text; its width must not change.
  EXPECT_NEAR(right.max.x - right.min.x, centre.max.x - centre.min.x, 1e-4f);
}

TEST_F(FontTest, LinesStackAndOddTextStillLaysOut) {
  const TextLayout two = font_->Layout("Thank you!\nCome again", TextAlignment::Center, TextVerticalAlignment::Middle);
  EXPECT_EQ(two.lines, 2);
  EXPECT_GT(two.max.y - two.min.y, 1.9f);
  // Nine visible characters on each line; the newline gives no quad either.
  EXPECT_EQ(two.quads.size(), 18u);  // spaces draw nothing

  // Unknown characters show as a replacement; malformed UTF-8 never breaks the layout.
  EXPECT_TRUE(font_->HasGlyph(U'€'));
  // 0xff cannot occur in UTF-8, and 0xc3 opens a two-byte sequence that the next byte does not
  // continue. The last three bytes are a valid character. The lower bound of two quads leaves open
  // how many replacements are drawn.
  const TextLayout odd = font_->Layout("a\xff\xc3" "\xe4\xb8\xad", TextAlignment::Left, TextVerticalAlignment::Top);
  EXPECT_GE(odd.quads.size(), 2u);
  const TextLayout empty = font_->Layout("", TextAlignment::Center, TextVerticalAlignment::Middle);
  EXPECT_TRUE(empty.quads.empty());
  // Empty text still counts as one line, though it has no quads.
  EXPECT_EQ(empty.lines, 1);
}

TEST(Utf8Test, DecodesAndReplacesMalformedBytes) {
  EXPECT_EQ(DecodeUtf8("$1.25"), U"$1.25");
  // The literal is split because 5 is a hex digit and would otherwise be taken into the \xac
  // escape.
  EXPECT_EQ(DecodeUtf8("\xe2\x82\xac" "5"), U"€5");
  EXPECT_EQ(DecodeUtf8("\xc3"), U"\uFFFD");              // cut short
  // 0xe2 announces two more bytes, but 0x28 is a plain "(". The broken lead becomes one
  // replacement, "(" is decoded on its own instead of being swallowed, and the stray 0xa1 becomes
  // a second replacement.
  EXPECT_EQ(DecodeUtf8("\xe2\x28\xa1"), U"\uFFFD(\uFFFD");  // bad continuation
}

TEST(FontLoadTest, MissingOrBrokenFontsAreRefusedWithAReason) {
  std::string error;
  EXPECT_EQ(Font::Load("/nonexistent/font.ttf", &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
  const std::string junk = testing::TempDir() + "junk.ttf";
  std::FILE* f = std::fopen(junk.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The file exists and can be opened, so here the refusal has to come from its contents, unlike
  // the missing path above.
  std::fputs("this is not a font, just some words in a file", f);
  std::fclose(f);
  EXPECT_EQ(Font::Load(junk, &error), nullptr);
  EXPECT_FALSE(error.empty());
}

// Painted textures let go of their pixels after an upload and paint them again when read; a
// texture whose pixels cannot be painted again always keeps them.
TEST(TexturePixelsTest, OnlyRepaintableTexturesLetGoOfTheirPixels) {
  // Counts calls of the painters below. They hold it by reference, so it is declared before the
  // textures and outlives them.
  int paints = 0;
  TexturePtr t = Texture::Deferred([&paints] {
    ++paints;
    return Image(6, 4, Colors::Red);
  });
  EXPECT_FALSE(t->ReleasePixels()) << "nothing painted yet";
  EXPECT_EQ(t->width(), 6) << "an unknown size is painted to be known";
  EXPECT_EQ(paints, 1);
  EXPECT_TRUE(t->ReleasePixels());
  EXPECT_FALSE(t->Painted());
  EXPECT_EQ(t->width(), 6) << "the size outlives the pixels";
  EXPECT_EQ(paints, 1);
  // image() has to run the painter again here, which takes the count from 1 to 2. This read is
  // also what makes the next ReleasePixels refuse.
  EXPECT_EQ(t->image().At(5, 3), Colors::Red) << "read again: painted again, the same";
  EXPECT_EQ(paints, 2);
  EXPECT_FALSE(t->ReleasePixels()) << "read on the CPU after a release: kept from then on";

  // The comma expression counts the call and then yields the image. The trailing 2, 2 states the
  // size up front, so height() can answer without painting and the count stays at 2.
  TexturePtr sized = Texture::Deferred([&paints] { return ++paints, Image(2, 2, Colors::White); }, 2, 2);
  EXPECT_EQ(sized->height(), 2);
  EXPECT_EQ(paints, 2) << "a known size needs no painting";

  TexturePtr plain = Texture::FromImage(Image(3, 3, Colors::Green));
  EXPECT_FALSE(plain->Repaintable());
  EXPECT_FALSE(plain->ReleasePixels());
  EXPECT_EQ(plain->image().At(2, 2), Colors::Green);
  // Replacing the pixels cuts the texture off from its painter: painting again would bring back
  // the white 2 × 2 image and lose the black pixel.
  sized->SetPixels(Image(1, 1, Colors::Black));
  EXPECT_FALSE(sized->ReleasePixels()) << "pixels set by hand cannot be painted again";
  EXPECT_EQ(sized->image().At(0, 0), Colors::Black);
}

// Baked fonts kept on disk between launches: a sound cache file is used as it is; a damaged or
// stale one is ignored, baked afresh and written again.
class FontCacheTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<char>;
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder;
    // leftovers under the same name are removed first.
    dir_ = std::filesystem::path(testing::TempDir()) / ("font_cache_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    // The order matters: bakes held in memory are dropped and the cache is switched off before
    // plain_ is loaded, so the reference font is a real bake. The cache folder is set only
    // afterwards.
    Font::ForgetBakes();
    Font::SetCacheDirectory({});
    std::string error;
    plain_ = Font::Load(Font::DefaultPath(false), &error);  // baked, no cache
    ASSERT_NE(plain_, nullptr) << error;
    Font::SetCacheDirectory(dir_);
  }
  void TearDown() override {
    // The cache folder and the remembered bakes are static state shared by the whole process, so
    // both are reset for the tests that follow.
    Font::SetCacheDirectory({});
    Font::ForgetBakes();
    std::filesystem::remove_all(dir_);
  }
  // A launch of its own: nothing baked in this process yet.
  static std::unique_ptr<Font> Fresh(bool bold = false) {
    Font::ForgetBakes();
    // The error text is discarded, so callers check the result for null.
    return Font::Load(Font::DefaultPath(bold), nullptr);
  }
  static Bytes Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty vector, so callers check the size or
    // contents.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::filesystem::path& p, const Bytes& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a following Age sets the file's time.
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  }
  // Marks the file old, so that a rewrite shows.
  static void Age(const std::filesystem::path& p) {
    std::filesystem::last_write_time(p, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  }
  static bool Rewritten(const std::filesystem::path& p) {
    // Age sets files back 48 hours and this asks for less than one, so coarse file times or a slow
    // run do not blur the answer.
    return std::filesystem::last_write_time(p) > std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  }
  // Compares exactly, with no tolerance: a font read from the cache must give the same numbers as
  // a baked one. The size check on the quads leaves only this helper when it fails, not the
  // calling test, but it keeps the loop within both lists.
  void ExpectSameAsBaked(const Font& f) const {
    EXPECT_EQ(f.atlasWidth(), plain_->atlasWidth());
    EXPECT_EQ(f.atlasHeight(), plain_->atlasHeight());
    EXPECT_TRUE(f.atlas() == plain_->atlas()) << "the atlas differs from a fresh bake";
    EXPECT_EQ(f.SolidUv(), plain_->SolidUv());
    // Takes in characters outside ASCII, a line break and letter pairs such as AV that fonts
    // commonly kern, so more than the basic glyph boxes is compared.
    const char* text = "Fresh milk €1.25\nAVATAR — “quoted”";
    const TextLayout a = f.Layout(text, TextAlignment::Center, TextVerticalAlignment::Middle);
    const TextLayout b = plain_->Layout(text, TextAlignment::Center, TextVerticalAlignment::Middle);
    ASSERT_EQ(a.quads.size(), b.quads.size());
    for (std::size_t i = 0; i < a.quads.size(); ++i) {
      EXPECT_EQ(a.quads[i].min, b.quads[i].min);
      EXPECT_EQ(a.quads[i].max, b.quads[i].max);
      EXPECT_EQ(a.quads[i].uvMin, b.quads[i].uvMin);
      EXPECT_EQ(a.quads[i].uvMax, b.quads[i].uvMax);
    }
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
  }
  std::filesystem::path dir_;
  std::unique_ptr<Font> plain_;
};

TEST_F(FontCacheTest, ASoundCacheFileIsUsedAndGivesTheSameFont) {
  // Fresh loads without naming a size, so 48 has to match the size Load uses by default; otherwise
  // the file looked for below would not be the one written.
  const std::filesystem::path file = Font::CacheFile(Font::DefaultPath(false), 48.f);
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.parent_path(), dir_);
  std::unique_ptr<Font> first = Fresh();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(std::filesystem::is_regular_file(file)) << "the first bake is written to the cache";
  ExpectSameAsBaked(*first);
  const Bytes written = Read(file);

  // Reading leaves the modification time alone, so after this a recent time can only mean that the
  // file was written again.
  Age(file);
  std::unique_ptr<Font> second = Fresh();
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(Rewritten(file)) << "a sound cache file is read, not baked again";
  EXPECT_EQ(Read(file), written);
  ExpectSameAsBaked(*second);

  // Another size and another font have files of their own.
  EXPECT_NE(Font::CacheFile(Font::DefaultPath(false), 30.f), file);
  EXPECT_NE(Font::CacheFile(Font::DefaultPath(true), 48.f), file);
}

TEST_F(FontCacheTest, DamagedOrStaleCacheFilesAreIgnoredAndBakedAgain) {
  const std::filesystem::path file = Font::CacheFile(Font::DefaultPath(false), 48.f);
  // The font itself is dropped at once; the call is made for the cache file it leaves behind.
  ASSERT_NE(Fresh(), nullptr);
  const Bytes good = Read(file);
  // Besides showing that something was written, this keeps the offsets used below, such as size -
  // 100 and 20, inside the file.
  ASSERT_GT(good.size(), 1000u);
  ASSERT_NE(Fresh(true), nullptr);
  const Bytes otherFont = Read(Font::CacheFile(Font::DefaultPath(true), 48.f));
  ASSERT_FALSE(otherFont.empty());

  // Takes the bytes by value, so the good copy stays intact, and XOR with a non-zero mask is sure
  // to change the byte.
  auto flip = [](Bytes b, std::size_t at) {
    b[at] = char(b[at] ^ 0x5A);
    return b;
  };
  Bytes grown = good;
  grown.insert(grown.end(), 64, '\0');
  // The cases cover wrong length in both directions, single changed bytes in different places, and
  // contents that do not belong. The bold font's file is sound in itself, so only its key can show
  // that it is the wrong one.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"cut short", Bytes(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
      {"cut by one byte", Bytes(good.begin(), good.end() - 1)},
      {"longer than written", grown},
      {"a byte of the atlas changed", flip(good, good.size() - 100)},
      {"a byte of the header changed", flip(good, 2)},
      {"a byte of the key changed", flip(good, 20)},
      {"another font's bake under this name (stale key)", otherFont},
      {"not a cache file at all", Bytes(300, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Write(file, c.bytes);
    // Must come after Write, which gives the file a current time and would make Rewritten true
    // without any new bake.
    Age(file);
    std::unique_ptr<Font> font = Fresh();
    ASSERT_NE(font, nullptr);
    ExpectSameAsBaked(*font);
    EXPECT_TRUE(Rewritten(file)) << "the bad file is replaced";
    // Byte for byte the same as the first file, so baking must be repeatable and the file may hold
    // nothing that varies between runs, such as a time.
    EXPECT_EQ(Read(file), good) << "by a sound one";
  }
}

TEST_F(FontCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheCache) {
  const std::filesystem::path blocker = dir_;
  std::filesystem::create_directories(blocker.parent_path());
  // SetUp cleared this path, so a plain file can take the folder's name; the cache directory then
  // cannot be created. Loading must still succeed with a baked font.
  std::ofstream(blocker) << "a file where the cache folder would be";
  std::unique_ptr<Font> font = Fresh();
  ASSERT_NE(font, nullptr);
  ExpectSameAsBaked(*font);
  std::filesystem::remove(blocker);
}

// ---------------------------------------------------------------------------------------------

TEST(ImageTest, PixelsAndPngFiles) {
  Image img(4, 2, Colors::Black);
  img.Set(3, 0, Colors::Red);
  img.Set(9, 9, Colors::Red);  // outside: ignored
  EXPECT_EQ(img.At(3, 0), Colors::Red);
  EXPECT_EQ(img.At(-1, 0), Colors::Clear);
  // With two rows, the red pixel moves from row 0 to row 1.
  img.FlipVertically();
  EXPECT_EQ(img.At(3, 1), Colors::Red);

  const std::string path = testing::TempDir() + "render_image_test.png";
  std::string error;
  ASSERT_TRUE(img.WritePng(path, &error)) << error;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {0};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  // The PNG signature has the letters PNG from its second byte on.
  EXPECT_EQ(sig[1], 'P');

  EXPECT_FALSE(img.WritePng("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
  // An image without pixels is refused even though the path was writable a moment ago.
  EXPECT_FALSE(Image().WritePng(path, &error));
}

TEST(TextureTest, ProceduralGradientsRunBottomToTop) {
  // The stops are given from high to low on purpose: the gradient must not depend on their order.
  // Position 1 is the top, which is row 0 of the image.
  const TexturePtr g = Texture::VerticalGradient({{1.f, Colors::White}, {0.f, Colors::Black}}, 64);
  const Image& img = g->image();
  EXPECT_LT(img.At(0, img.height - 1).r, 0.05f);  // the last row is the bottom
  EXPECT_GT(img.At(0, 0).r, 0.95f);
  EXPECT_NEAR(img.At(0, img.height / 2).r, 0.5f, 0.03f);

  const TexturePtr sky = Texture::SkyGradient(Color(0.f, 0.f, 1.f, 1.f), Colors::White, Colors::Black, Colors::Clear, 100);
  EXPECT_GT(sky->image().At(1, 0).b, 0.97f);  // zenith at the top
  EXPECT_LT(sky->image().At(1, 0).r, 0.03f);
  EXPECT_EQ(sky->image().At(1, 99), Colors::Black);  // ground at the bottom
  EXPECT_GT(sky->image().At(1, 50).r, 0.8f);         // horizon in the middle

  // Empty or broken pixel data still makes a usable texture.
  EXPECT_EQ(Texture::Create(0, 0)->width(), 1);
  const auto before = g->version();
  // An empty image is replaced by a 1 × 1 one, and the version still rises because the contents
  // changed.
  g->SetPixels(Image());
  EXPECT_GT(g->version(), before);
  EXPECT_EQ(g->width(), 1);
}

}  // namespace
}  // namespace tb
