// HMAC-SHA-256 by the well-kept libraries a build may have: OpenSSL's libcrypto and Nettle.
// Each is a library target of its own (lecturer/CMakeLists.txt), where the build finds the
// library: a program links the one that computes its seeds (HmacSha256, lecturer/seeds.hpp),
// the tests link every one found, to hold each against the others and the standards' vectors.
#pragma once

#include <string_view>

#include "lecturer/sha256.hpp"

// OpenSslHmacSha256: HMAC-SHA-256 of `message` under `key` by OpenSSL (seminar_hmac_openssl).
Sha256Digest OpenSslHmacSha256(std::string_view key, std::string_view message);

// NettleHmacSha256: HMAC-SHA-256 of `message` under `key` by Nettle (seminar_hmac_nettle).
Sha256Digest NettleHmacSha256(std::string_view key, std::string_view message);
