/*
 * Binds HmacSha256 and its library name to one implementation at compile time, OpenSSL first if
 * both macros are set, and derives student seeds through it.
 */
#include "lecturer/seeds.hpp"

#include <string>

#if SEMINAR_HMAC_BY_OPENSSL || SEMINAR_HMAC_BY_NETTLE
#include "lecturer/hmac_libraries.hpp"
#endif

#if SEMINAR_HMAC_BY_OPENSSL
const std::string_view HMAC_LIBRARY = "OpenSSL";
Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  return OpenSslHmacSha256(key, message);
}
#elif SEMINAR_HMAC_BY_NETTLE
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
  // The separator keeps course "ab" with id "c" apart from course "a" with id "bc".
  message += '\n';
  message += id;
  const Sha256Digest digest = HmacSha256(secret, message);
  std::uint64_t seed = 0;
  // Earlier bytes move up: 0x19 and then 0x4e make 0x194e.
  for (std::size_t i = 0; i < 8; ++i) seed = seed << 8 | digest[i];
  return seed;
}
