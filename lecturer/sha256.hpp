// SHA-256 (FIPS 180-4) and HMAC-SHA-256 (RFC 2104), the project's own: the students' seeds
// where a build has no OpenSSL or Nettle (a static or cross build), and the digests of the
// reports that the seeded runs of every build are held against
// (testing/seeded_report_digests.inc). The tests hold both against OpenSSL and the standards'
// vectors.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using Sha256Digest = std::array<std::uint8_t, 32>;

// Sha256: a digest computed in parts: Add the message's bytes in any pieces, then Digest.
class Sha256 {
 public:
  Sha256();
  void Add(std::string_view data);
  Sha256Digest Digest();

 private:
  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  std::size_t used_ = 0;      // bytes in block_
  std::uint64_t length_ = 0;  // bytes added in all
};

// Sha256Text: the digest of `data` in 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string Sha256Text(std::string_view data);

// OwnHmacSha256: HMAC-SHA-256 of `message` under `key`, by Sha256.
Sha256Digest OwnHmacSha256(std::string_view key, std::string_view message);
