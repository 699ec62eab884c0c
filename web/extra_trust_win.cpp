#include "web/extra_trust_win.h"

#include <windows.h>
// After windows.h:
#include <wincrypt.h>
#include <wininet.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "base/codepage.h"
#include "base/whole_file.h"

namespace lw {
namespace {

struct Trust {
  std::mutex mutex;
  HCERTSTORE store = nullptr;  // the extra certificates, in memory
};
Trust& T() {
  static Trust* const trust = new Trust();  // lives as long as the process
  return *trust;
}

// Every "-----BEGIN CERTIFICATE-----" block of a PEM text, decoded and added to `store`.
int AddPemCertificates(const std::string& pem, HCERTSTORE store) {
  static constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  static constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  int added = 0;
  size_t from = 0;
  while ((from = pem.find(kBegin, from)) != std::string::npos) {
    const size_t end = pem.find(kEnd, from);
    if (end == std::string::npos) break;
    const std::string block = pem.substr(from, end + kEnd.size() - from);
    from = end + kEnd.size();
    DWORD size = 0;
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
      continue;
    }
    std::string der(size, '\0');
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()),
                              CRYPT_STRING_BASE64HEADER, reinterpret_cast<BYTE*>(der.data()), &size,
                              nullptr, nullptr)) {
      continue;
    }
    if (CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING,
                                         reinterpret_cast<const BYTE*>(der.data()), size,
                                         CERT_STORE_ADD_REPLACE_EXISTING, nullptr)) {
      ++added;
    }
  }
  return added;
}

bool IsIpv4(std::string_view host, BYTE out[4]) {
  int part = 0;
  int value = -1;
  for (char c : host) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
      if (value > 255) return false;
    } else if (c == '.' && value >= 0 && part < 3) {
      out[part++] = static_cast<BYTE>(value);
      value = -1;
    } else {
      return false;
    }
  }
  if (part != 3 || value < 0) return false;
  out[3] = static_cast<BYTE>(value);
  return true;
}

// Whether a DNS name of a certificate ("*.example.com" included) names `host`.
bool DnsNameMatches(std::string name, std::string host) {
  for (auto* s : {&name, &host})
    for (char& c : *s)
      c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  if (name.rfind("*.", 0) == 0) {
    const size_t dot = host.find('.');
    return dot != std::string::npos && host.substr(dot) == name.substr(1);
  }
  return name == host;
}

// Whether the certificate names `host`: among its subject alternative names (a DNS name, or
// the address of a host given as one), or by its common name when it has none. The system's
// own check is not used here: Wine's does not know addresses among the alternative names.
bool NamesHost(PCCERT_CONTEXT certificate, std::string_view host) {
  BYTE address[4];
  const bool by_address = IsIpv4(host, address);
  PCERT_EXTENSION extension =
      CertFindExtension(szOID_SUBJECT_ALT_NAME2, certificate->pCertInfo->cExtension,
                        certificate->pCertInfo->rgExtension);
  if (extension) {
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData,
                             extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &names,
                             &size)) {
      return false;
    }
    bool found = false;
    for (DWORD i = 0; i < names->cAltEntry && !found; ++i) {
      const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
      if (entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && by_address) {
        found =
            entry.IPAddress.cbData == 4 && std::equal(address, address + 4, entry.IPAddress.pbData);
      } else if (entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME && !by_address) {
        const std::u16string name(reinterpret_cast<const char16_t*>(entry.pwszDNSName));
        found = DnsNameMatches(FromWide(name, kCodePageUtf8), std::string(host));
      }
    }
    LocalFree(names);
    return found;
  }
  char common_name[256] = "";
  CertGetNameStringA(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME),
                     common_name, sizeof common_name);
  return DnsNameMatches(common_name, std::string(host));
}

}  // namespace

bool LoadExtraTrust(const std::filesystem::path& path) {
  HCERTSTORE store = nullptr;
  std::string pem;
  if (!path.empty() && ReadWholeFile(path, pem)) {
    store = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (store && AddPemCertificates(pem, store) == 0) {
      CertCloseStore(store, 0);
      store = nullptr;
    }
  }
  std::lock_guard<std::mutex> lock(T().mutex);
  if (T().store) CertCloseStore(T().store, 0);
  T().store = store;
  return store != nullptr || path.empty();
}

bool HaveExtraTrust() {
  std::lock_guard<std::mutex> lock(T().mutex);
  return T().store != nullptr;
}

bool TrustedByExtraCertificates(const void* server_certificate, std::string_view host) {
  auto* certificate = static_cast<PCCERT_CONTEXT>(server_certificate);
  if (!certificate) return false;
  std::lock_guard<std::mutex> lock(T().mutex);
  if (!T().store) return false;
  // The chain is built with the extra certificates at hand; its root must be one of them, and
  // the only fault the system may find is that it does not know that root.
  CERT_CHAIN_PARA chain_para{};
  chain_para.cbSize = sizeof chain_para;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  if (!CertGetCertificateChain(nullptr, certificate, nullptr, T().store, &chain_para, 0, nullptr,
                               &chain) ||
      !chain) {
    return false;
  }
  bool trusted = false;
  const DWORD errors = chain->TrustStatus.dwErrorStatus & ~CERT_TRUST_IS_UNTRUSTED_ROOT &
                       ~CERT_TRUST_REVOCATION_STATUS_UNKNOWN & ~CERT_TRUST_IS_OFFLINE_REVOCATION;
  if (errors == 0 && chain->cChain > 0 && chain->rgpChain[0]->cElement > 0) {
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    PCCERT_CONTEXT known = CertFindCertificateInStore(T().store, X509_ASN_ENCODING, 0,
                                                      CERT_FIND_EXISTING, root, nullptr);
    if (known) {
      CertFreeCertificateContext(known);
      trusted = NamesHost(certificate, host);
    }
  }
  CertFreeCertificateChain(chain);
  return trusted;
}

}  // namespace lw
