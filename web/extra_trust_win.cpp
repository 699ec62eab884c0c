#include "web/extra_trust_win.h"

#include <windows.h>
// After windows.h:
#include <wincrypt.h>
#include <wininet.h>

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
      // The name and the use as a server certificate, checked as the system checks them.
      std::u16string name = ToWide(std::string(host), kCodePageUtf8);
      SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
      ssl.cbSize = sizeof ssl;
      ssl.dwAuthType = AUTHTYPE_SERVER;
      ssl.fdwChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA;
      ssl.pwszServerName = reinterpret_cast<wchar_t*>(name.data());
      CERT_CHAIN_POLICY_PARA policy{};
      policy.cbSize = sizeof policy;
      policy.pvExtraPolicyPara = &ssl;
      CERT_CHAIN_POLICY_STATUS status{};
      status.cbSize = sizeof status;
      trusted = CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status) &&
                status.dwError == 0;
    }
  }
  CertFreeCertificateChain(chain);
  return trusted;
}

}  // namespace lw
