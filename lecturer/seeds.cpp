#include "lecturer/seeds.hpp"

#include <string>

#if SEMINAR_HAVE_OPENSSL
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif
#if SEMINAR_HAVE_NETTLE
#include <nettle/hmac.h>
#endif

#if SEMINAR_HAVE_OPENSSL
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
#endif

#if SEMINAR_HAVE_NETTLE
Sha256Digest NettleHmacSha256(std::string_view key, std::string_view message) {
  hmac_sha256_ctx context;
  hmac_sha256_set_key(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
  hmac_sha256_update(&context, message.size(),
                     reinterpret_cast<const std::uint8_t*>(message.data()));
  Sha256Digest digest{};
  hmac_sha256_digest(&context, digest.size(), digest.data());
  return digest;
}
#endif

#if SEMINAR_HAVE_OPENSSL
const std::string_view HMAC_LIBRARY = "OpenSSL";
Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  return OpenSslHmacSha256(key, message);
}
#elif SEMINAR_HAVE_NETTLE
const std::string_view HMAC_LIBRARY = "Nettle";
Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  return NettleHmacSha256(key, message);
}
#else
const std::string_view HMAC_LIBRARY = "own";
Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  return OwnHmacSha256(key, message);
}
#endif

std::uint64_t StudentSeed(std::string_view secret, std::string_view course, std::string_view id) {
  std::string message(course);
  message += '\n';
  message += id;
  const Sha256Digest digest = HmacSha256(secret, message);
  std::uint64_t seed = 0;
  for (std::size_t i = 0; i < 8; ++i) seed = seed << 8 | digest[i];
  return seed;
}
