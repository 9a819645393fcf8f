// Each student's seed: the first 8 bytes, big-endian, of HMAC-SHA-256 under the course's
// secret of the course name, a line feed and the student's id. The link ?seed=N gives the
// student the report of that seed; the lecturer, who keeps the secret, finds the student of a
// report again (docs/lecturer.md has why the secret and what it protects).
#pragma once

#include <cstdint>
#include <string_view>

#include "lecturer/sha256.hpp"

// HMAC_LIBRARY: what computes HMAC-SHA-256 in this build, the one library its programs link:
// "OpenSSL", "Nettle" or "own" (lecturer/sha256.hpp), where the build has neither library or
// its programs are static (SEMINAR_HMAC_LIBRARY in lecturer/CMakeLists.txt).
extern const std::string_view HMAC_LIBRARY;

// HmacSha256: HMAC-SHA-256 of `message` under `key`, by HMAC_LIBRARY.
Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// StudentSeed: the seed of the student `id` of the course `course` under `secret`.
std::uint64_t StudentSeed(std::string_view secret, std::string_view course, std::string_view id);
