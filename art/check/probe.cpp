// PNG, Ogg Vorbis and TrueType readers for the asset tests.
#include "art/check/probe.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

namespace zv::art {

std::optional<Image> load_png(const std::string& path) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return std::nullopt;
  // The format is set between the two read calls: it makes libpng convert whatever the file holds
  // to 8-bit RGBA, and PNG_IMAGE_SIZE depends on it.
  png.format = PNG_FORMAT_RGBA;
  Image img;
  img.width = static_cast<int>(png.width);
  img.height = static_cast<int>(png.height);
  img.rgba.resize(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  return img;
}

std::optional<Sound> load_ogg(const std::string& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) return std::nullopt;
  vorbis_info* info = ov_info(&vf, -1);
  Sound s;
  // The info belongs to the open file, so its values are copied out before ov_clear.
  s.channels = info->channels;
  s.rate = info->rate;
  bool ok = true;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n == 0) break;
    // A negative count is a gap or damaged data and fails the whole file. The loop is left by
    // break, not return, so that ov_clear still runs.
    if (n < 0) {
      ok = false;
      break;
    }
    // Only the first channel is kept, so the sample count divided by the rate is the length in
    // seconds for stereo too.
    s.samples.insert(s.samples.end(), pcm[0], pcm[0] + n);
  }
  ov_clear(&vf);
  if (!ok) return std::nullopt;
  return s;
}

int missing_glyphs(const std::string& path, const std::string& text) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return -1;
  FT_Face face;
  // Stays -1 unless the face opens, which keeps a bad font apart from one that has every glyph.
  int missing = -1;
  if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) {
    missing = 0;
    // The unsigned type keeps a byte above 127 from turning into a negative code. A character that
    // occurs twice without a glyph counts twice.
    for (unsigned char c : text)
      if (FT_Get_Char_Index(face, c) == 0) ++missing;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return missing;
}

}  // namespace zv::art
