#include "tools/asset_generator/gif_writer.h"

#include <algorithm>
#include <unordered_map>

namespace lw::gif {
namespace {

constexpr uint32_t kClear = 0xFF000000u;  // the key of a transparent pixel (no colour has it)
constexpr int kMaxCodes = 4096;

uint32_t KeyOf(uint32_t argb) {
  return (argb >> 24) < 128 ? kClear : (argb & 0xFFFFFFu);
}

void PutLe16(std::vector<uint8_t>& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Packs codes of varying width, lowest bit first, into sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<uint8_t>& out) : out_(out) {}
  void Put(int code, int size) {
    bits_ |= static_cast<uint32_t>(code) << count_;
    count_ += size;
    while (count_ >= 8) {
      Byte(static_cast<uint8_t>(bits_ & 0xFF));
      bits_ >>= 8;
      count_ -= 8;
    }
  }
  // Writes what is left and the empty block that ends the data.
  void Finish() {
    if (count_ > 0) Byte(static_cast<uint8_t>(bits_ & 0xFF));
    bits_ = 0;
    count_ = 0;
    Flush();
    out_.push_back(0);
  }

 private:
  void Byte(uint8_t b) {
    block_.push_back(b);
    if (block_.size() == 255) Flush();
  }
  void Flush() {
    if (block_.empty()) return;
    out_.push_back(static_cast<uint8_t>(block_.size()));
    out_.insert(out_.end(), block_.begin(), block_.end());
    block_.clear();
  }

  std::vector<uint8_t>& out_;
  std::vector<uint8_t> block_;
  uint32_t bits_ = 0;
  int count_ = 0;
};

// LZW over palette indices: the dictionary starts with one code per index plus the clear and
// end codes; codes grow a bit wider each time the next free code needs it, up to 12 bits, and
// a full dictionary is cleared.
void Compress(const std::vector<uint8_t>& indices, int min_code_size, std::vector<uint8_t>& out) {
  out.push_back(static_cast<uint8_t>(min_code_size));
  const int clear = 1 << min_code_size, end = clear + 1;
  // next[code × 256 + index]: the code of that string followed by the index; 0 for none.
  std::vector<uint16_t> next(static_cast<size_t>(kMaxCodes) * 256, 0);
  int code_size = min_code_size + 1, last_code = end;
  CodeWriter writer(out);
  writer.Put(clear, code_size);
  int current = -1;
  for (uint8_t index : indices) {
    if (current < 0) {
      current = index;
      continue;
    }
    uint16_t& longer = next[static_cast<size_t>(current) * 256 + index];
    if (longer) {
      current = longer;
      continue;
    }
    writer.Put(current, code_size);
    longer = static_cast<uint16_t>(++last_code);
    if (last_code >= (1 << code_size)) ++code_size;
    if (last_code == kMaxCodes - 1) {
      writer.Put(clear, code_size);
      std::fill(next.begin(), next.end(), 0);
      code_size = min_code_size + 1;
      last_code = end;
    }
    current = index;
  }
  if (current >= 0) writer.Put(current, code_size);
  writer.Put(end, code_size);
  writer.Finish();
}

struct Palette {
  std::vector<uint32_t> colors;  // 0x00RRGGBB
  int transparent = -1;
  bool cube = false;
  std::unordered_map<uint32_t, int> exact;

  int IndexOf(uint32_t key) const {
    if (key == kClear) return transparent;
    if (!cube) return exact.at(key);
    const int r = static_cast<int>((key >> 16) & 0xFF), g = static_cast<int>((key >> 8) & 0xFF),
              b = static_cast<int>(key & 0xFF);
    return ((r * 5 + 127) / 255) * 42 + ((g * 6 + 127) / 255) * 6 + (b * 5 + 127) / 255;
  }
};

Palette MakePalette(const std::vector<Frame>& frames) {
  Palette p;
  bool any_clear = false;
  std::vector<uint32_t> seen;
  for (const Frame& f : frames) {
    for (uint32_t argb : f.pixels) {
      const uint32_t key = KeyOf(argb);
      if (key == kClear) {
        any_clear = true;
      } else if (seen.size() <= 255 && !p.exact.count(key)) {
        p.exact.emplace(key, static_cast<int>(seen.size()));
        seen.push_back(key);
      }
    }
  }
  if (seen.size() <= 255) {
    p.colors = std::move(seen);
  } else {
    p.cube = true;
    p.exact.clear();
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b)
          p.colors.push_back(
              static_cast<uint32_t>((r * 255 / 5) << 16 | (g * 255 / 6) << 8 | (b * 255 / 5)));
  }
  if (any_clear) {
    p.transparent = static_cast<int>(p.colors.size());
    p.colors.push_back(0);
  }
  return p;
}

}  // namespace

std::vector<uint8_t> Encode(int width, int height, const std::vector<Frame>& frames) {
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF || frames.empty()) return {};
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (const Frame& f : frames) {
    if (f.pixels.size() != count) return {};
  }
  const Palette palette = MakePalette(frames);
  // The colour table has 2^bits entries (at least 2); codes start one bit wider than the
  // indices, which LZW wants to be at least 2 bits.
  int bits = 1;
  while ((1u << bits) < std::max<size_t>(2, palette.colors.size()))
    ++bits;
  const int min_code_size = std::max(2, bits);

  std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
  PutLe16(out, width);
  PutLe16(out, height);
  out.push_back(static_cast<uint8_t>(0x80 | (bits - 1) << 4 | (bits - 1)));  // global table
  out.push_back(0);                                                          // background
  out.push_back(0);                                                          // aspect
  for (size_t i = 0; i < (size_t{1} << bits); ++i) {
    const uint32_t c = i < palette.colors.size() ? palette.colors[i] : 0;
    out.push_back(static_cast<uint8_t>(c >> 16));
    out.push_back(static_cast<uint8_t>(c >> 8));
    out.push_back(static_cast<uint8_t>(c));
  }
  // Loop for ever.
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                          'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
  out.insert(out.end(), std::begin(loop), std::end(loop));

  std::vector<uint8_t> indices(count);
  for (const Frame& f : frames) {
    // Graphic control: cleared to the background after it is shown; the transparent index.
    out.insert(out.end(), {0x21, 0xF9, 0x04});
    out.push_back(static_cast<uint8_t>(2 << 2 | (palette.transparent >= 0 ? 1 : 0)));
    PutLe16(out, std::clamp(f.delay, 0, 0xFFFF));
    out.push_back(static_cast<uint8_t>(std::max(0, palette.transparent)));
    out.push_back(0);
    // The image covers the whole picture and uses the global table.
    out.push_back(0x2C);
    PutLe16(out, 0);
    PutLe16(out, 0);
    PutLe16(out, width);
    PutLe16(out, height);
    out.push_back(0);
    for (size_t i = 0; i < count; ++i)
      indices[i] = static_cast<uint8_t>(palette.IndexOf(KeyOf(f.pixels[i])));
    Compress(indices, min_code_size, out);
  }
  out.push_back(0x3B);
  return out;
}

}  // namespace lw::gif
