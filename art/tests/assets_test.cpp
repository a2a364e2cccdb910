// Every sprite, sound and font of the catalogue exists and loads as listed,
// nothing unlisted lies beside them, and all of it stays small enough for
// the web build to download.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "art/check/probe.h"
#include "platform/catalogue.h"

namespace zv::art {
namespace {

namespace fs = std::filesystem;
const std::string kAssets = ZV_ASSET_DIR;
constexpr std::uintmax_t kBudgetBytes = 2'000'000;

std::string slurp(const std::string& path) {
  // A file that cannot be opened gives an empty string here, with no error of its own.
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const Catalogue& catalogue() {
  // Parsed once, on first use, so a parse error is reported in whichever test asks first; later
  // tests just see the same empty catalogue.
  static const Catalogue c = [] {
    std::string error;
    auto parsed = parse_catalogue(slurp(kAssets + "/sprites.txt"), slurp(kAssets + "/sounds.txt"),
                                  slurp(kAssets + "/fonts.txt"), &error);
    EXPECT_TRUE(parsed) << error;
    return parsed ? *parsed : Catalogue{};
  }();
  return c;
}

TEST(Assets, EverySpriteDecodesAtItsListedSize) {
  // An empty list would skip the loop and pass with nothing tested.
  ASSERT_FALSE(catalogue().sprites.empty());
  for (const SpriteInfo& s : catalogue().sprites) {
    auto img = load_png(kAssets + "/" + s.file);
    ASSERT_TRUE(img) << s.name << ": " << s.file << " is missing or not a PNG";
    // Frames lie side by side in one strip: 4 frames of width 50 need a picture 200 pixels wide.
    EXPECT_EQ(img->width, s.frames * static_cast<int>(s.width)) << s.name;
    EXPECT_EQ(img->height, static_cast<int>(s.height)) << s.name;
    EXPECT_LE(s.bbox.right, s.width) << s.name;
    EXPECT_LE(s.bbox.bottom, s.height) << s.name;
  }
}

TEST(Assets, BackgroundsCoverTheScreenAndTakeNoPresses) {
  for (const char* name : {"bg_start_s", "bg_menu_s", "bg_select_s", "bg_level_s", "bg_result_s",
                           "bg_final_s", "bg_hiscore_s"}) {
    const SpriteInfo* s = catalogue().sprite(name);
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(s->width, 650) << name;
    EXPECT_EQ(s->height, 1200) << name;
    EXPECT_EQ(s->bbox.right - s->bbox.left, 0) << name << " would catch pointer presses";
    auto img = load_png(kAssets + "/" + s->file);
    ASSERT_TRUE(img);
    // Three points of the middle column stand for the whole picture: the top row, the centre and
    // the last of the 1200 rows.
    for (int y : {0, 600, 1199})
      EXPECT_EQ(img->at(325, y)[3], 255) << name << " lets the screen show through at y " << y;
  }
}

TEST(Assets, EverySoundDecodesAsMonoAtItsListedLength) {
  // The count is fixed, so a sound added to or dropped from the catalogue needs a change here.
  ASSERT_EQ(catalogue().sounds.size(), 6u);
  for (const SoundInfo& s : catalogue().sounds) {
    auto snd = load_ogg(kAssets + "/" + s.file);
    ASSERT_TRUE(snd) << s.name << ": " << s.file << " is missing or not Ogg Vorbis";
    EXPECT_EQ(snd->channels, 1) << s.name;
    EXPECT_TRUE(snd->rate == 22050 || snd->rate == 32000) << s.name;
    // At 22050 samples a second the tolerance is about 220 samples.
    EXPECT_NEAR(snd->seconds(), s.seconds, 0.01) << s.name << ": the seconds column is off";
  }
}

TEST(Assets, EveryFontOpensWithEveryCharacterAPlayerCanType) {
  std::string ascii;
  // From space to tilde, the 95 printable ASCII characters.
  for (char c = 32; c < 127; ++c) ascii += c;
  ASSERT_FALSE(catalogue().fonts.empty());
  for (const FontInfo& f : catalogue().fonts)
    EXPECT_EQ(missing_glyphs(kAssets + "/" + f.file, ascii), 0) << f.name << ": " << f.file;
}

TEST(Assets, EveryFileIsListedAndAllTogetherFitTheBudget) {
  std::set<std::string> listed;
  for (const auto& s : catalogue().sprites) listed.insert(s.file);
  for (const auto& s : catalogue().sounds) listed.insert(s.file);
  for (const auto& f : catalogue().fonts) listed.insert(f.file);
  std::uintmax_t total = 0;
  for (const char* folder : {"sprites", "sounds", "fonts"}) {
    ASSERT_TRUE(fs::is_directory(kAssets + "/" + folder)) << folder;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets + "/" + folder)) {
      if (!entry.is_regular_file()) continue;
      // Counted before the name check, so licence files use up budget too.
      total += entry.file_size();
      // Relative to the asset folder and with forward slashes on every platform, to match the file
      // names the catalogue gives.
      std::string rel = fs::relative(entry.path(), kAssets).generic_string();
      // rfind from position 0 can only match at the start, so LICENSE and LICENSE.txt both pass,
      // in any subfolder.
      bool licence = entry.path().filename().string().rfind("LICENSE", 0) == 0;
      EXPECT_TRUE(listed.count(rel) || licence) << rel << " is named by no catalogue entry";
    }
  }
  EXPECT_LE(total, kBudgetBytes) << "art, sounds and fonts: " << total << " bytes";
}

}  // namespace
}  // namespace zv::art
