// The files the program carries inside itself, made from the files in this folder.
#pragma once

#include <cstdint>
#include <span>

namespace lw::assets {

// The font configuration that maps the toolkit's families to the shipped CJK font.
std::span<const uint8_t> FontsConf();

// PNG streams without their 8-byte signature (loaded with the signature added back).
std::span<const uint8_t> CaptionButtons();  // 729 × 20 caption-button glyph strip

// Complete PNG files.
std::span<const uint8_t> CheckBoxSprite();    // 68 × 17: unchecked at x 0, checked at x 34
std::span<const uint8_t> CheckMark();         // 20 × 20
std::span<const uint8_t> WindowBackground();  // 420 × 320
std::span<const uint8_t> IconTopmost();       // 22 × 22, "窗口置顶"
std::span<const uint8_t> IconLeaveTop();      // 22 × 22, "取消置顶"
std::span<const uint8_t> IconQq();            // 20 × 20, "联系QQ"
std::span<const uint8_t> IconWangwang();      // 25 × 25, "联系旺旺"
std::span<const uint8_t> IconHome();          // 22 × 22, "打开官网"
std::span<const uint8_t> ProgramIcon16();
std::span<const uint8_t> ProgramIcon20();  // the heading's icon picture
std::span<const uint8_t> ProgramIcon32();
std::span<const uint8_t> ProgramIcon48();

// Complete animated GIF files.
std::span<const uint8_t> LoadingSpinner();  // 32 × 32, 8 frames of 8 hundredths each

// The same pictures twice as large (drawn at a scale of 2), for displays at more than 150 %.
std::span<const uint8_t> CaptionButtons2x();  // a PNG stream, as CaptionButtons
std::span<const uint8_t> CheckBoxSprite2x();
std::span<const uint8_t> CheckMark2x();
std::span<const uint8_t> IconTopmost2x();
std::span<const uint8_t> IconLeaveTop2x();
std::span<const uint8_t> IconQq2x();
std::span<const uint8_t> IconWangwang2x();
std::span<const uint8_t> IconHome2x();
std::span<const uint8_t> ProgramIcon20_2x();

// The form twice as large of one of the pictures above (the same bytes as one of them answers),
// empty for any other bytes.
std::span<const uint8_t> TwiceForm(std::span<const uint8_t> picture);

}  // namespace lw::assets
