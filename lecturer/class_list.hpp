// The class list: a CSV file (RFC 4180: fields separated by commas, a field in double quotes
// where it holds a comma, a quote or a line end, a quote in it doubled; CR LF or LF line ends),
// UTF-8, whose header names the columns, `id` and `name` among them, in any order and beside
// any others. Each line after the header is one student.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct Student {
  std::string id;
  std::string name;
  std::size_t line = 0;  // where the student's record starts, counted from 1 (the header's)
};

// The most students a class list may have: duplicates are found by comparing every pair.
inline constexpr std::size_t MAX_STUDENTS = 10000;

// ReadClassList: the students of `csv` in the file's order, or false with `error` saying what is
// wrong and where ("line N: ..."): a file that is not UTF-8, a quote left open, a quote inside a
// field that is not quoted, a record with another count of fields than the header, a header
// without `id` or `name`, an empty id, an id that an earlier line has, no student at all, more
// than MAX_STUDENTS.
// A byte order mark at its start is left out; lines that are wholly empty are skipped.
bool ReadClassList(std::string_view csv, std::vector<Student>& students, std::string& error);

// CsvField: `text` as a field of a CSV file: as it stands, or in double quotes, each quote
// doubled, where it holds a comma, a quote, a CR or an LF.
std::string CsvField(std::string_view text);

// SeedLink: the page's address `base` with the seed: base + "?seed=" + the seed in decimal.
std::string SeedLink(std::string_view base, std::uint64_t seed);

// BaseAddressFault: why `base` cannot stand before "?seed=N" (it has a query or a fragment, a
// blank, a control character or a quote), or empty when it can.
std::string BaseAddressFault(std::string_view base);

// ClassCsv: the header "id,name,seed,link" and one line per student with the seed of the same
// index and its link under `base`, LF line ends, UTF-8 without a byte order mark.
std::string ClassCsv(const std::vector<Student>& students, const std::vector<std::uint64_t>& seeds,
                     std::string_view base);

// SameSeeds: for students whose seeds are equal (two of 300 are, with a chance of about 2e-15),
// one text per pair that names both ("line 3 (s1) and line 9 (s7)"); empty when all differ.
std::vector<std::string> SameSeeds(const std::vector<Student>& students,
                                   const std::vector<std::uint64_t>& seeds);
