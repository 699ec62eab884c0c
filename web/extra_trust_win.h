// Certificates trusted for HTTPS besides the system's (--ca-file), checked through the
// CryptoAPI: WinINet itself trusts only the system's store.
#pragma once

#include <filesystem>
#include <string_view>

namespace lw {

// Reads the PEM certificates of `path` as the extra trusted ones (empty path: none). False
// when the file names no certificate the CryptoAPI can read; the extra ones are none then.
bool LoadExtraTrust(const std::filesystem::path& path);

// Whether the server certificate (a PCCERT_CONTEXT) chains up to one of the extra trusted
// certificates and is valid for `host`: what the system would check, with that root trusted.
bool TrustedByExtraCertificates(const void* server_certificate, std::string_view host);

// Whether there are extra trusted certificates at all.
bool HaveExtraTrust();

}  // namespace lw
