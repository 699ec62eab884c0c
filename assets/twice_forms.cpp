// Which of the program's pictures has a form twice as large: found by the bytes themselves
// (a control keeps a copy of the bytes it is handed), so that it can show the larger form on a
// display that needs it.
#include <cstring>
#include <utility>

#include "assets/embedded.h"

namespace lw::assets {

std::span<const uint8_t> TwiceForm(std::span<const uint8_t> picture) {
  using Picture = std::span<const uint8_t> (*)();
  static constexpr std::pair<Picture, Picture> kForms[] = {
      {CaptionButtons, CaptionButtons2x}, {CheckBoxSprite, CheckBoxSprite2x},
      {CheckMark, CheckMark2x},           {IconTopmost, IconTopmost2x},
      {IconLeaveTop, IconLeaveTop2x},     {IconQq, IconQq2x},
      {IconWangwang, IconWangwang2x},     {IconHome, IconHome2x},
      {ProgramIcon20, ProgramIcon20_2x},
  };
  for (const auto& [one, twice] : kForms) {
    const std::span<const uint8_t> bytes = one();
    if (picture.size() == bytes.size() &&
        (picture.data() == bytes.data() ||
         std::memcmp(picture.data(), bytes.data(), bytes.size()) == 0)) {
      return twice();
    }
  }
  return {};
}

}  // namespace lw::assets
