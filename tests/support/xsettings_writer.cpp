/*
 * Serializes a ws::XSettings list into XSETTINGS bytes: a byte-order byte, three zero bytes, the
 * serial and the count, then for each setting its type, name, last-change serial and typed value.
 * Writer appends everything to one string in the list's byte order and pads strings to four bytes.
 * Take moves the buffer out at the end.
 */
#include "tests/support/xsettings_writer.h"

namespace lw::test {
namespace {

class Writer {
 public:
  explicit Writer(bool big_endian) : big_endian_(big_endian) {}
  void U8(uint8_t v) { out_ += static_cast<char>(v); }
  void U16(uint16_t v) { Unsigned(v, 2); }
  void U32(uint32_t v) { Unsigned(v, 4); }
  void Padded(const std::string& bytes) {
    out_ += bytes;
    // Pads to the next multiple of four: a 7-byte name gets 1 zero byte, and an 8-byte name gets
    // none.
    out_.append((4 - bytes.size() % 4) % 4, '\0');
  }
  std::string Take() { return std::move(out_); }

 private:
  void Unsigned(uint32_t v, int width) {
    for (int i = 0; i < width; ++i) {
      // Big endian writes the highest byte first, so 0x01020304 becomes 01 02 03 04; little endian
      // writes 04 03 02 01.
      int shift = big_endian_ ? 8 * (width - 1 - i) : 8 * i;
      out_ += static_cast<char>((v >> shift) & 0xFF);
    }
  }
  bool big_endian_;
  std::string out_;
};

}  // namespace

std::string WriteXSettings(const ws::XSettings& settings) {
  Writer w(settings.big_endian);
  w.U8(settings.big_endian ? 1 : 0);
  w.U8(0);
  w.U8(0);
  w.U8(0);
  w.U32(settings.serial);
  w.U32(static_cast<uint32_t>(settings.settings.size()));
  for (const ws::XSetting& s : settings.settings) {
    w.U8(static_cast<uint8_t>(s.type));
    w.U8(0);
    w.U16(static_cast<uint16_t>(s.name.size()));
    w.Padded(s.name);
    w.U32(s.last_change_serial);
    switch (s.type) {
      case ws::XSetting::Type::kInteger:
        w.U32(static_cast<uint32_t>(s.integer));
        break;
      case ws::XSetting::Type::kString:
        w.U32(static_cast<uint32_t>(s.text.size()));
        w.Padded(s.text);
        break;
      case ws::XSetting::Type::kColor:
        w.U16(s.color.red);
        w.U16(s.color.blue);
        w.U16(s.color.green);
        w.U16(s.color.alpha);
        break;
    }
  }
  return w.Take();
}

std::string XSettingsWithInteger(const std::string& name, int32_t value, uint32_t serial) {
  ws::XSettings settings;
  settings.serial = serial;
  ws::XSetting s;
  s.name = name;
  s.integer = value;
  settings.settings.push_back(s);
  return WriteXSettings(settings);
}

}  // namespace lw::test
