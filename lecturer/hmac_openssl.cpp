#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "lecturer/hmac_libraries.hpp"

Sha256Digest OpenSslHmacSha256(std::string_view key, std::string_view message) {
  Sha256Digest digest{};
  unsigned length = 0;
  // HMAC with a key of length 0 needs a pointer that is not null.
  static const char NO_KEY = 0;
  HMAC(EVP_sha256(), key.empty() ? &NO_KEY : key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest.data(),
       &length);
  return digest;
}
