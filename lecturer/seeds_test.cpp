// SHA-256 and HMAC-SHA-256: every implementation of the build (the own one, and OpenSSL's and
// Nettle's where the build has them) against the vectors of FIPS 180-4 and RFC 4231, the own
// SHA-256 against OpenSSL's on messages of every length around its blocks, and a student's seed
// against one computed by `openssl dgst -hmac` (and Python's hmac).
#include "lecturer/seeds.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "lecturer/hmac_libraries.hpp"

#if SEMINAR_HAVE_OPENSSL
#include <openssl/sha.h>
#endif

namespace {

std::string Hex(const Sha256Digest& digest, std::size_t bytes = 32) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes; ++i) {
    text += HEX[digest[i] >> 4];
    text += HEX[digest[i] & 0xF];
  }
  return text;
}

std::string Bytes(std::size_t count, unsigned char byte) {
  return std::string(count, static_cast<char>(byte));
}

using Hmac = std::function<Sha256Digest(std::string_view, std::string_view)>;

std::vector<std::pair<std::string, Hmac>> Implementations() {
  std::vector<std::pair<std::string, Hmac>> all = {{"own", OwnHmacSha256},
                                                   {"the build's", HmacSha256}};
#if SEMINAR_HAVE_OPENSSL
  all.emplace_back("OpenSSL", OpenSslHmacSha256);
#endif
#if SEMINAR_HAVE_NETTLE
  all.emplace_back("Nettle", NettleHmacSha256);
#endif
  return all;
}

// FIPS 180-4's examples, and messages whose padding ends the block they fill or needs another.
TEST(Sha256, GivesTheStandardsDigests) {
  const struct {
    std::string message;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Sha256Text(c.message), c.digest) << c.message.size();
}

// RFC 4231, test cases 1 to 7 (case 5's output is cut to 128 bits there).
TEST(HmacSha256, GivesTheVectorsOfRfc4231InEveryImplementation) {
  const struct {
    std::string key, data;
    const char* mac;
    std::size_t bytes = 32;
  } cases[] = {
      {Bytes(20, 0x0b), "Hi There",
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"Jefe", "what do ya want for nothing?",
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {Bytes(20, 0xaa), Bytes(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {std::string(
           "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14"
           "\x15\x16\x17\x18\x19",
           25),
       Bytes(50, 0xcd), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {Bytes(20, 0x0c), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b", 16},
      {Bytes(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {Bytes(131, 0xaa),
       "This is a test using a larger than block-size key and a larger than block-size data. The "
       "key needs to be hashed before being used by the HMAC algorithm.",
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& [name, hmac] : Implementations())
    for (const auto& c : cases)
      EXPECT_EQ(Hex(hmac(c.key, c.data), c.bytes), c.mac) << name << ": " << c.data;
}

#if SEMINAR_HAVE_OPENSSL
TEST(Sha256, IsOpenSslsForEveryLengthAroundItsBlocksAndForLongMessages) {
  std::mt19937_64 draw(4231);
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 200; ++n) lengths.push_back(n);
  for (std::size_t n : {1000u, 4095u, 4096u, 65537u, 1u << 20}) lengths.push_back(n);
  for (const std::size_t length : lengths) {
    std::string message(length, '\0');
    for (char& c : message) c = static_cast<char>(draw());
    Sha256Digest theirs;
    SHA256(reinterpret_cast<const unsigned char*>(message.data()), message.size(), theirs.data());
    Sha256 ours;
    // In two parts, split where the draw says.
    const std::size_t split = length == 0 ? 0 : draw() % length;
    ours.Add(std::string_view(message).substr(0, split));
    ours.Add(std::string_view(message).substr(split));
    EXPECT_EQ(Hex(ours.Digest()), Hex(theirs)) << length;
  }
  // Keys and messages of many lengths: the own HMAC is OpenSSL's.
  for (std::size_t keyLength : {0u, 1u, 31u, 63u, 64u, 65u, 200u}) {
    std::string key(keyLength, '\0');
    for (char& c : key) c = static_cast<char>(draw());
    for (std::size_t length : {0u, 1u, 55u, 56u, 64u, 119u, 1000u}) {
      std::string message(length, 'x');
      EXPECT_EQ(Hex(OwnHmacSha256(key, message)), Hex(OpenSslHmacSha256(key, message)))
          << keyLength << " " << length;
    }
  }
}
#endif

TEST(StudentSeed, IsTheFirstEightBytesOfTheHmacOfCourseAndId) {
  // printf 'Orbits 2027\ns0001' | openssl dgst -sha256 -hmac 'correct horse battery staple'
  //   194eb570d3c744850eabf502bea5364826d54a5118a677ad352071ef4f22271a
  EXPECT_EQ(StudentSeed("correct horse battery staple", "Orbits 2027", "s0001"),
            std::uint64_t{0x194eb570d3c74485});
  EXPECT_EQ(StudentSeed("correct horse battery staple", "Orbits 2027", "s0001"),
            1823594395325645957u);
  // Another id, course or secret: another seed.
  const std::uint64_t seed = StudentSeed("secret", "course", "id");
  EXPECT_NE(StudentSeed("secret", "course", "id2"), seed);
  EXPECT_NE(StudentSeed("secret", "course2", "id"), seed);
  EXPECT_NE(StudentSeed("secret2", "course", "id"), seed);
}

}  // namespace
