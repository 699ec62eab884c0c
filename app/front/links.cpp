#include "app/front/links.h"

#include "app/setup/stored_texts.h"
#include "base/codepage.h"
#include "base/path_text.h"

namespace lw {

std::string ResolveLinkAddress(std::string_view address,
                               const std::filesystem::path& install_folder) {
  if (address.empty() || address.find("://") != std::string_view::npos ||
      address.rfind("mailto:", 0) == 0) {
    return std::string(address);
  }
  // Forward slashes on every platform; a Windows path starts with its drive ("C:/..."), which
  // the URL keeps as it is after a third slash: file:///C:/...
  const std::filesystem::path full = (install_folder / PathFromUtf8(address)).lexically_normal();
  const std::u8string generic = full.generic_u8string();
  const std::string path(generic.begin(), generic.end());
  const bool drive = path.size() >= 2 && path[1] == ':' &&
                     ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = drive ? "file:///" : "file://";
  for (size_t i = 0; i < path.size(); ++i) {
    const char ch = path[i];
    auto c = static_cast<unsigned char>(ch);
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '/' || c == '-' || c == '.' || c == '_' || c == '~' || (drive && i == 1);
    if (plain) {
      url += ch;
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0xF];
    }
  }
  return url;
}

void OpenAddress(std::string_view address_gbk, const AddressOpener& opener) {
  // An address that did not decode is empty: there is nothing to hand to the opener.
  if (address_gbk.empty()) return;
  opener(ResolveLinkAddress(GbkToUtf8Text(address_gbk), ShippedFilesFolder()));
}

void OpenLink(std::string_view link_text, const AddressOpener& opener) {
  OpenAddress(DecodeLink(link_text), opener);
}

}  // namespace lw
