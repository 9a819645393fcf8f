/*
 * Computes SHA-256 over data that arrives in pieces, and HMAC on top of it. Add gathers bytes in a
 * 64-byte block and hands each full one to Compress, which folds it into the eight state words;
 * Digest pads what is left, compresses it and writes the state out as bytes. Sha256Text and
 * OwnHmacSha256 each use fresh Sha256 objects, because Digest leaves its padding in the state.
 */
#include "lecturer/sha256.hpp"

#include <algorithm>

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
constexpr std::array<std::uint32_t, 64> ROUND_CONSTANTS = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Needs n from 1 to 31: with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// One block of 64 bytes into the state.
void Compress(std::array<std::uint32_t, 8>& state, const unsigned char* block) {
  std::uint32_t w[64];
  // The words are read with the highest byte first whatever the machine's own order: the bytes 61
  // 62 63 80 give 0x61626380. Widening each byte before the shift keeps it out of signed int,
  // where a byte of 0x80 or more shifted by 24 would not fit.
  for (std::size_t t = 0; t < 16; ++t)
    w[t] = std::uint32_t{block[4 * t]} << 24 | std::uint32_t{block[4 * t + 1]} << 16 |
           std::uint32_t{block[4 * t + 2]} << 8 | std::uint32_t{block[4 * t + 3]};
  // Each further word depends on words 2, 7, 15 and 16 places back, so the loop must run upwards.
  // Sums wrap modulo 2^32, as the algorithm requires.
  for (int t = 16; t < 64; ++t) {
    const std::uint32_t s0 =
        RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 =
        RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5],
                g = state[6], h = state[7];
  for (int t = 0; t < 64; ++t) {
    const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    // Bit by bit, e picks from f where it is 1 and from g where it is 0.
    const std::uint32_t choice = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choice + ROUND_CONSTANTS[static_cast<std::size_t>(t)] + w[t];
    const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    // The order matters: each variable takes its neighbour's value before that neighbour is
    // overwritten, and t1 and t2 were formed from the old values.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::uint32_t added[8] = {a, b, c, d, e, f, g, h};
  // Adding to the old state, not replacing it, chains this block to those before it.
  for (std::size_t i = 0; i < 8; ++i) state[i] += added[i];
}

}  // namespace

Sha256::Sha256()
    // The first 32 bits of the fractional parts of the square roots of the first 8 primes.
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

// On return used_ is always 0 to 63, since a full block is compressed at once. Digest counts on
// that free byte.
void Sha256::Add(std::string_view data) {
  length_ += data.size();
  for (const char c : data) {
    block_[used_++] = static_cast<unsigned char>(c);
    if (used_ == block_.size()) {
      Compress(state_, block_.data());
      used_ = 0;
    }
  }
}

// To be called once, as the last call on an object: it changes state_ and block_ and does not
// reset them.
Sha256Digest Sha256::Digest() {
  // The bit 1, zeros, and the length in bits as 64 bits: into this block, or one more.
  const std::uint64_t bits = length_ * 8;
  block_[used_++] = 0x80;
  // The length needs the last 8 bytes, so at most 56 may be taken. A message of 55 bytes just fits
  // with its 0x80; one of 56 makes used_ 57 and needs another block.
  if (used_ > 56) {
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end(), 0);
    Compress(state_, block_.data());
    used_ = 0;
  }
  std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end() - 8, 0);
  // Highest byte first: for a message of 3 bytes, bits is 24 and block_[63] becomes 0x18.
  for (std::size_t i = 0; i < 8; ++i) block_[63 - i] = static_cast<unsigned char>(bits >> (8 * i));
  Compress(state_, block_.data());
  Sha256Digest digest;
  for (std::size_t i = 0; i < 32; ++i)
    digest[i] = static_cast<std::uint8_t>(state_[i / 4] >> (24 - 8 * (i % 4)));
  return digest;
}

std::string Sha256Text(std::string_view data) {
  Sha256 sha;
  sha.Add(data);
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  for (const std::uint8_t byte : sha.Digest()) {
    text += HEX[byte >> 4];
    text += HEX[byte & 0xF];
  }
  return text;
}

Sha256Digest OwnHmacSha256(std::string_view key, std::string_view message) {
  // A key longer than a block is hashed first; the block is the key padded with zeros.
  std::array<char, 64> block{};
  // A key of exactly 64 bytes is still used as it is. A hashed key fills 32 bytes, and the zeros
  // that block started with pad the rest.
  if (key.size() > block.size()) {
    Sha256 sha;
    sha.Add(key);
    const Sha256Digest hashed = sha.Digest();
    std::copy(hashed.begin(), hashed.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::array<char, 64> inner, outer;
  for (std::size_t i = 0; i < block.size(); ++i) {
    inner[i] = static_cast<char>(block[i] ^ 0x36);
    outer[i] = static_cast<char>(block[i] ^ 0x5c);
  }
  // The inner digest covers the inner pad and the message; the outer one covers the outer pad and
  // the inner digest. Each pad fills exactly one block.
  Sha256 first;
  first.Add({inner.data(), inner.size()});
  first.Add(message);
  const Sha256Digest innerDigest = first.Digest();
  Sha256 second;
  second.Add({outer.data(), outer.size()});
  second.Add({reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()});
  return second.Digest();
}
