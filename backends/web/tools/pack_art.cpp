// pack-art: packs the game's sprite frames into a few atlas pages for the
// web build and writes art.json, which tells zorvanta.js where each frame
// lies and which sound and font files the lists name. Run by scripts/web at
// build time on the host:
//   pack-art ASSET_DIR OUT_DIR      (writes OUT_DIR/atlasN.png and OUT_DIR/art.json)
// Opaque frames (the backgrounds) go on pages of their own, stored without
// an alpha channel, which keeps them small.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/catalogue.h"
#include "platform/dir_store.h"

namespace {

constexpr int kPageSize = 2048;  // phones draw from images up to this size without trouble
constexpr int kPadding = 2;      // transparent gap so scaled frames do not bleed into their neighbours

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Uses libpng's simplified reader: the first call fills in the size, and setting the format before
// the second makes libpng convert whatever the file holds to four bytes per pixel. A row stride of
// 0 means rows without gaps. The size in `out` may already be set when this returns false, so use
// it only on true.
bool read_png(const std::string& path, Image* out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->rgba.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  return true;
}

// One frame cut from a sprite's strip. `sprite` is its place in the catalogue's list and `index`
// its place in the strip; page, x and y are filled in by pack().
struct Frame {
  int sprite = 0, index = 0;
  int w = 0, h = 0;
  bool opaque = true;
  std::vector<std::uint8_t> rgba;
  int page = -1, x = 0, y = 0;
};

// A row of frames on a page. Its height is that of the frame that opened it, and `used` is the
// next free x, with the gap after the last frame already counted.
struct Shelf {
  int y = 0, height = 0, used = 0;
};

// Width and height grow only as far as the frames reach, so the written image is no larger than
// its contents need.
struct Page {
  bool opaque = true;
  int width = 0, height = 0;
  std::vector<Shelf> shelves;
};

// Shelf packing: frames tallest first, each on the first shelf with room, a
// new shelf below when none has, a new page when the page is full.
std::vector<Page> pack(std::vector<Frame*> frames) {
  // Opaque frames come first, which keeps each kind together, so pack() need only look at the last
  // page. The stable sort leaves equal frames in list order, so the same art gives the same pages.
  std::stable_sort(frames.begin(), frames.end(), [](const Frame* a, const Frame* b) {
    if (a->opaque != b->opaque) return a->opaque;
    return a->h != b->h ? a->h > b->h : a->w > b->w;
  });
  std::vector<Page> pages;
  auto place = [](Page& page, Frame& f) {
    for (Shelf& shelf : page.shelves) {
      // Only the frame itself must fit, not the gap after it. After frames 100 and 100 wide,
      // `used` is 204, and a frame of 1844 still fits, ending exactly at 2048.
      if (f.h <= shelf.height && shelf.used + f.w <= kPageSize) {
        f.x = shelf.used;
        f.y = shelf.y;
        shelf.used += f.w + kPadding;
        return true;
      }
    }
    // A first shelf 300 high puts the second at y = 302.
    const int y = page.shelves.empty() ? 0 : page.shelves.back().y + page.shelves.back().height + kPadding;
    // Returns before touching the page, so the caller can go on to a new one.
    if (y + f.h > kPageSize || f.w > kPageSize) return false;
    page.shelves.push_back({y, f.h, f.w + kPadding});
    f.x = 0;
    f.y = y;
    return true;
  };
  for (Frame* f : frames) {
    // The call to place() is also what puts the frame down, so it must come last: the checks
    // before it make sure there is a page and that it is of the frame's kind. Earlier pages are
    // not tried again.
    if (pages.empty() || pages.back().opaque != f->opaque || !place(pages.back(), *f)) {
      pages.push_back(Page{f->opaque});
      place(pages.back(), *f);
    }
    Page& page = pages.back();
    f->page = static_cast<int>(pages.size()) - 1;
    page.width = std::max(page.width, f->x + f->w);
    page.height = std::max(page.height, f->y + f->h);
  }
  return pages;
}

bool write_page(const std::string& path, const Page& page, const std::vector<Frame>& frames, int number) {
  const int channels = page.opaque ? 3 : 4;
  // Zeros make the gaps transparent on pages with alpha and black on opaque ones. Frames hold four
  // bytes per pixel in either case; on an opaque page the copy below takes the first three and
  // drops alpha.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(page.width) * page.height * channels, 0);
  for (const Frame& f : frames) {
    if (f.page != number) continue;
    for (int y = 0; y < f.h; ++y)
      for (int x = 0; x < f.w; ++x)
        for (int c = 0; c < channels; ++c)
          pixels[(static_cast<std::size_t>(f.y + y) * page.width + f.x + x) * channels + c] =
              f.rgba[(static_cast<std::size_t>(y) * f.w + x) * 4 + c];
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(page.width);
  image.height = static_cast<png_uint_32>(page.height);
  image.format = page.opaque ? PNG_FORMAT_RGB : PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Default stream formatting drops needless zeros: 64.0 becomes 64, 12.5 stays 12.5.
std::string number(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pack-art ASSET_DIR OUT_DIR\n";
    return 2;
  }
  const std::string assets_dir = argv[1], out_dir = argv[2];
  zv::DirAssets assets(assets_dir);
  std::string error;
  auto catalogue = zv::load_catalogue(assets, &error);
  if (!catalogue) {
    std::cerr << "pack-art: " << error << "\n";
    return 1;
  }

  std::vector<Frame> frames;
  for (std::size_t s = 0; s < catalogue->sprites.size(); ++s) {
    const zv::SpriteInfo& info = catalogue->sprites[s];
    Image image;
    if (!read_png(assets_dir + "/" + info.file, &image)) {
      std::cerr << "pack-art: cannot read " << info.file << "\n";
      return 1;
    }
    const int w = static_cast<int>(info.width), h = static_cast<int>(info.height);
    // A sprite's file is one strip with its frames side by side, so 4 frames of 32x48 need an
    // image of 128x48. The copying below relies on this to stay inside the image.
    if (image.width != w * info.frames || image.height != h) {
      std::cerr << "pack-art: " << info.file << " is " << image.width << "x" << image.height
                << ", the sprite list says " << info.frames << " frames of " << w << "x" << h << "\n";
      return 1;
    }
    for (int i = 0; i < info.frames; ++i) {
      Frame f;
      f.sprite = static_cast<int>(s);
      f.index = i;
      f.w = w;
      f.h = h;
      f.rgba.resize(static_cast<std::size_t>(w) * h * 4);
      // Copied row by row, since a frame's rows are not adjacent in the strip: with w = 32, frame
      // 2 starts at pixel 64 of each row.
      for (int y = 0; y < h; ++y)
        std::copy_n(&image.rgba[(static_cast<std::size_t>(y) * image.width + i * w) * 4], w * 4,
                    &f.rgba[static_cast<std::size_t>(y) * w * 4]);
      // Steps over the alpha bytes at 3, 7, 11 and so on. A single pixel below 255 sends the whole
      // frame to the pages with alpha.
      for (std::size_t p = 3; p < f.rgba.size(); p += 4) {
        if (f.rgba[p] != 255) f.opaque = false;
        // Unseen colour under clear pixels only costs bytes.
        if (f.rgba[p] == 0) std::fill_n(&f.rgba[p - 3], 3, 0);
      }
      frames.push_back(std::move(f));
    }
  }

  // The pointers are taken only once `frames` is complete, because a growing vector moves its
  // elements. pack() sorts the pointers and writes positions through them, while `frames` itself
  // keeps its order, which the JSON below needs.
  std::vector<Frame*> order;
  for (Frame& f : frames) order.push_back(&f);
  const std::vector<Page> pages = pack(order);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string path = out_dir + "/atlas" + std::to_string(p) + ".png";
    if (!write_page(path, pages[p], frames, static_cast<int>(p))) {
      std::cerr << "pack-art: cannot write " << path << "\n";
      return 1;
    }
  }

  std::ostringstream json;
  json << "{\n\"pages\": [";
  // Listed in page order, so a frame's page number is its index in this array. The paths begin
  // with art/ whatever OUT_DIR is.
  for (std::size_t p = 0; p < pages.size(); ++p)
    json << (p ? ", " : "") << quoted("art/atlas" + std::to_string(p) + ".png");
  json << "],\n\"sprites\": [\n";
  for (std::size_t s = 0; s < catalogue->sprites.size(); ++s) {
    const zv::SpriteInfo& info = catalogue->sprites[s];
    json << " {\"name\": " << quoted(info.name) << ", \"w\": " << number(info.width)
         << ", \"h\": " << number(info.height) << ", \"ox\": " << number(info.origin_x)
         << ", \"oy\": " << number(info.origin_y) << ", \"frames\": [";
    bool first = true;
    // `frames` still runs sprite by sprite and frame by frame, so the nth [page, x, y] belongs to
    // the sprite's frame n, counted from 0.
    for (const Frame& f : frames) {
      if (f.sprite != static_cast<int>(s)) continue;
      json << (first ? "" : ", ") << "[" << f.page << ", " << f.x << ", " << f.y << "]";
      first = false;
    }
    json << "]}" << (s + 1 < catalogue->sprites.size() ? ",\n" : "\n");
  }
  json << "],\n\"sounds\": [";
  for (std::size_t i = 0; i < catalogue->sounds.size(); ++i)
    json << (i ? ", " : "") << "{\"name\": " << quoted(catalogue->sounds[i].name)
         << ", \"file\": " << quoted(catalogue->sounds[i].file) << "}";
  json << "],\n\"fonts\": [";
  for (std::size_t i = 0; i < catalogue->fonts.size(); ++i)
    json << (i ? ", " : "") << "{\"name\": " << quoted(catalogue->fonts[i].name)
         << ", \"file\": " << quoted(catalogue->fonts[i].file)
         << ", \"size\": " << catalogue->fonts[i].size << "}";
  json << "]\n}\n";
  // A failed open leaves the stream in a failed state and the write then does nothing, so the test
  // after it catches that too.
  std::ofstream out(out_dir + "/art.json");
  out << json.str();
  if (!out) {
    std::cerr << "pack-art: cannot write art.json\n";
    return 1;
  }
  std::cout << "pack-art: " << frames.size() << " frames on " << pages.size() << " pages\n";
  return 0;
}
