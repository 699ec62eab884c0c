/*
 * Places an image and a measured text inside a content rectangle by one of seven fixed formulas
 * over the sizes, the offset and the gap. Every coordinate and size is truncated to a whole pixel.
 * The text box starts two pixels larger than the measured text each way; modes 4, 5 and 6 set its
 * width again.
 */
#include "ui/controls/image_text_layout.h"

#include <cmath>

namespace lw {

ImageTextRects LayoutImageAndText(const RectF& c, float iw, float ih, float tw, float th, int mode,
                                  float dx, float dy, float g) {
  const auto t = [](float v) { return std::trunc(v); };
  const float left = dx + c.left, top = dy + c.top;
  const auto middle = [&](float h) { return t(top + (c.height - h) / 2); };
  const auto centred = [&](float w) { return t(left + (c.width - w) / 2); };
  RectF image{0, 0, iw, ih};
  RectF text{0, 0, tw + 2, th + 2};
  switch (mode) {
    // Example, content {0, 0, 100, 40}, image 16 × 16, text 50 × 14, gap 4, no offset: text.left =
    // trunc((100 − 70) / 2) = 15, text.top = 13, image.left = 4 + 15 + 50 = 69, image.top = 12.
    case 1:
      text.left = centred(iw + g + tw);
      text.top = middle(th);
      image.left = t(g + text.left + tw);
      image.top = middle(ih);
      break;
    case 2:
      image.left = centred(iw);
      image.top = t(top + (c.height - ih - g - th) / 2);
      text.left = centred(tw);
      text.top = t(g + image.top + ih);
      break;
    case 3:
      image.left = centred(iw);
      image.top = middle(ih);
      text.left = centred(tw);
      text.top = middle(th);
      break;
    case 4:
      image.left = t(left);
      image.top = middle(ih);
      text.left = t(g + image.left + iw);
      text.top = middle(th);
      // The width leaves out dx as well as the image and gap, so the text's right edge stays at
      // the content's right edge whatever the offset.
      text.width = t(c.width - iw - g - dx);
      break;
    case 5:
      text.left = t(left);
      text.top = middle(th);
      text.width = t(c.width - iw - g - dx);
      // Right after the text plus gap; before truncation this is c.left + width − iw, so the
      // image's right edge meets the content's right edge.
      image.left = t(g + text.left + text.width);
      image.top = middle(ih);
      break;
    case 6:
      image.left = centred(iw);
      image.top = t(top);
      text.left = centred(tw);
      text.top = t(g + image.top + ih);
      text.width = t(tw + 5);
      break;
    default:  // 0
      image.left = centred(iw + g + tw);
      image.top = middle(ih);
      text.left = t(g + image.left + iw);
      text.top = middle(th);
      break;
  }
  // Sizes are truncated last, so image sizes and text sizes no mode has set end up whole as well.
  image.width = t(image.width);
  image.height = t(image.height);
  text.width = t(text.width);
  text.height = t(text.height);
  return {image, text};
}

}  // namespace lw
