// Writes the program's icon as a Windows icon file (.ico) from its PNG pictures: one entry per
// picture, each kept as PNG data, which Windows (since Vista) and Wine read in icon files.
//
//   icon_file OUT.ico IN.png...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         b[at + 3];
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: icon_file OUT.ico IN.png...\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> pictures;
  for (int i = 2; i < argc; ++i) {
    std::vector<uint8_t> png = ReadFile(argv[i]);
    // The signature, then the IHDR chunk with the width and height.
    if (png.size() < 24 || png[1] != 'P' || png[2] != 'N' || png[3] != 'G' || png[12] != 'I') {
      std::fprintf(stderr, "icon_file: %s is no PNG file\n", argv[i]);
      return 1;
    }
    pictures.push_back(std::move(png));
  }
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // an icon
  Put16(out, static_cast<uint32_t>(pictures.size()));
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
  for (const std::vector<uint8_t>& png : pictures) {
    const uint32_t width = BigEndian32(png, 16), height = BigEndian32(png, 20);
    out.push_back(static_cast<uint8_t>(width >= 256 ? 0 : width));  // 0 stands for 256
    out.push_back(static_cast<uint8_t>(height >= 256 ? 0 : height));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits a pixel
    Put32(out, static_cast<uint32_t>(png.size()));
    Put32(out, offset);
    offset += static_cast<uint32_t>(png.size());
  }
  for (const std::vector<uint8_t>& png : pictures)
    out.insert(out.end(), png.begin(), png.end());
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return file ? 0 : 1;
}
