// The five block colours must stay apart for players with colour-blind
// vision, and the block pictures must carry the colours of art/palette.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "art/check/colour_vision.h"
#include "art/check/palette.h"
#include "art/check/probe.h"

namespace zv::art {
namespace {

constexpr double kMinDistance = 20.0;  // CIE76; about the gap between clearly different paints

std::vector<PaletteEntry> palette() {
  std::ifstream in(std::string(ZV_SOURCE_DIR) + "/art/palette.txt");
  std::stringstream text;
  text << in.rdbuf();
  auto p = parse_palette(text.str());
  return p ? *p : std::vector<PaletteEntry>{};
}

TEST(Palette, HasTheFiveBlockColoursEachWithItsOwnShape) {
  auto p = palette();
  ASSERT_EQ(p.size(), 5u);
  const char* names[] = {"blue", "yellow", "red", "purple", "green"};
  std::set<std::string> shapes;
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].name, names[i]);
    shapes.insert(p[i].shape);
  }
  EXPECT_EQ(shapes.size(), 5u) << "two colours share a shape";
}

TEST(Palette, RejectsMalformedRows) {
  EXPECT_FALSE(parse_palette("blue 1565C8 circle\n"));
  EXPECT_FALSE(parse_palette("blue #1565C8\n"));
  EXPECT_FALSE(parse_palette("blue #15G5C8 circle\n"));
  EXPECT_FALSE(parse_palette("blue #1565C8 circle extra\n"));
  auto ok = parse_palette("# comment\n\nblue #1565C8 circle\n");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->at(0).colour.g, 0x65);
}

TEST(ColourVision, SimulationsMatchKnownValues) {
  // Pure grey stays grey in every vision; pure red turns dark olive for a protan.
  for (Vision v : {Vision::normal, Vision::protan, Vision::deutan, Vision::tritan}) {
    Rgb g = simulate(Rgb{128, 128, 128}, v);
    EXPECT_NEAR(g.r, 128, 1.5);
    EXPECT_NEAR(g.g, 128, 1.5);
    EXPECT_NEAR(g.b, 128, 1.5);
  }
  Rgb red = simulate(Rgb{255, 0, 0}, Vision::protan);
  EXPECT_LT(red.r, 120);
  EXPECT_NEAR(red.r, red.g, 20);
  Lab white = to_lab(Rgb{255, 255, 255});
  EXPECT_NEAR(white.l, 100, 0.1);
  EXPECT_NEAR(delta_e(to_lab(Rgb{0, 0, 0}), white), 100, 0.1);
}

TEST(ColourVision, EveryPairOfBlockColoursStaysApartInEveryVision) {
  auto p = palette();
  ASSERT_EQ(p.size(), 5u);
  const std::pair<Vision, const char*> visions[] = {
      {Vision::normal, "normal"}, {Vision::protan, "protanopia"},
      {Vision::deutan, "deuteranopia"}, {Vision::tritan, "tritanopia"}};
  for (auto [v, vision] : visions)
    for (size_t i = 0; i < p.size(); ++i)
      for (size_t j = i + 1; j < p.size(); ++j) {
        double d = delta_e(to_lab(simulate(p[i].colour, v)), to_lab(simulate(p[j].colour, v)));
        EXPECT_GE(d, kMinDistance) << p[i].name << " and " << p[j].name << " under " << vision;
      }
}

TEST(ColourVision, BlockPicturesCarryThePaletteColours) {
  // A point on the tile's left side, away from the shape and the gloss.
  for (const PaletteEntry& e : palette()) {
    auto img = load_png(std::string(ZV_ASSET_DIR) + "/sprites/block_" + e.name + "_s.png");
    ASSERT_TRUE(img) << e.name;
    const unsigned char* px = img->at(12, 58);
    EXPECT_EQ(px[3], 255) << e.name;
    double d = delta_e(to_lab(Rgb{double(px[0]), double(px[1]), double(px[2])}), to_lab(e.colour));
    EXPECT_LT(d, 4.0) << "block_" << e.name << "_s is not drawn in the palette's " << e.name
                      << "; run make assets";
  }
}

}  // namespace
}  // namespace zv::art
