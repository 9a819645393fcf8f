/*
 * Computes the HMAC in Nettle's three steps on a context local to the call: set the key, feed the
 * message, write the digest.
 */
#include <nettle/hmac.h>

#include <cstdint>

#include "lecturer/hmac_libraries.hpp"

Sha256Digest NettleHmacSha256(std::string_view key, std::string_view message) {
  hmac_sha256_ctx context;
  hmac_sha256_set_key(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
  hmac_sha256_update(&context, message.size(),
                     reinterpret_cast<const std::uint8_t*>(message.data()));
  Sha256Digest digest{};
  hmac_sha256_digest(&context, digest.size(), digest.data());
  return digest;
}
