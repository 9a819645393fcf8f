// Test support: SHA-256 (FIPS 180-4), the digests of the reports that the seeded runs of every
// build are held against (testing/seeded_report_digests.inc). Written here, so that the
// Windows build has it under Wine as well.
#pragma once

#include <string>
#include <string_view>

// Sha256Text: the digest of `data` in 64 lower-case hexadecimal digits, as sha256sum prints it.
std::string Sha256Text(std::string_view data);
