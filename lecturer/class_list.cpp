/*
 * Turns the text of a class list into student records and writes them out again beside their seeds
 * and links. ReadClassList goes over the text twice: Utf8Length first steps through all of it,
 * then ReadRecord takes one record after another, moving a position and a line count that its
 * caller holds, so that a message can name the line. The first fault found ends the reading.
 * ClassCsv and SameSeeds match students and seeds by index, so they need a seed for each student.
 */
#include "lecturer/class_list.hpp"

#include <algorithm>

namespace {

// The length of the UTF-8 sequence at the start of `text`, or 0 when none is there (a stray
// continuation byte, an overlong form, a surrogate, beyond U+10FFFF, or cut off).
std::size_t Utf8Length(std::string_view text) {
  // Where char is signed, a byte from 0x80 up would be negative and pass as ASCII, so bytes are
  // compared as unsigned.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned low = 0x80, high = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte alone settles the special cases: E0 80 80 would be an overlong U+0000, and
    // ED A0 80 the surrogate U+D800.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // The size is tested first, since byte(1) of a text cut off after its lead byte would lie past
  // the end.
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

std::string AtLine(std::size_t line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// One record of the file from `at` on: its fields, and `at` and `line` moved past its end.
bool ReadRecord(std::string_view csv, std::size_t& at, std::size_t& line,
                std::vector<std::string>& fields, std::string& error) {
  fields.assign(1, std::string());
  const std::size_t start = line;
  bool quoted = false;     // inside a quoted field
  bool wasQuoted = false;  // the field was quoted and its closing quote is read
  while (at < csv.size()) {
    const char c = csv[at];
    if (quoted) {
      if (c == '"') {
        if (at + 1 < csv.size() && csv[at + 1] == '"') {
          fields.back() += '"';
          at += 2;
          continue;
        }
        quoted = false;
        wasQuoted = true;
        ++at;
        continue;
      }
      // A line end within quotes is part of the field but still counts, so that the records after
      // it keep their true line numbers.
      if (c == '\n') ++line;
      fields.back() += c;
      ++at;
      continue;
    }
    if (c == ',') {
      fields.emplace_back();
      wasQuoted = false;
      ++at;
      continue;
    }
    if (c == '\n' || (c == '\r' && at + 1 < csv.size() && csv[at + 1] == '\n')) {
      at += c == '\r' ? 2 : 1;
      ++line;
      return true;
    }
    if (c == '"' && fields.back().empty() && !wasQuoted) {
      quoted = true;
      ++at;
      continue;
    }
    // Commas and line ends are dealt with above, so a character that gets here directly follows a
    // closing quote, like the x in "Ada"x.
    if (wasQuoted) {
      error = AtLine(line, "text after the closing quote of a field");
      return false;
    }
    if (c == '"') {
      error = AtLine(line, "a quote inside a field that does not begin with one");
      return false;
    }
    if (c == '\r') {
      error = AtLine(line, "a CR that is not part of a CR LF line end");
      return false;
    }
    fields.back() += c;
    ++at;
  }
  if (quoted) {
    // The line where the record starts is named, because by now `line` has counted on to the end
    // of the file.
    error = AtLine(start, "a quoted field that is never closed");
    return false;
  }
  return true;
}

}  // namespace

// On false, `students` may still hold the records read before the fault, so it is of use only
// after true.
bool ReadClassList(std::string_view csv, std::vector<Student>& students, std::string& error) {
  students.clear();
  if (csv.starts_with("\xEF\xBB\xBF")) csv.remove_prefix(3);
  std::size_t line = 1;
  for (std::size_t at = 0; at < csv.size();) {
    if (csv[at] == '\n') ++line;
    const std::size_t length = Utf8Length(csv.substr(at));
    if (length == 0) {
      error = AtLine(line, "a byte that is not UTF-8 (the class list must be saved as UTF-8)");
      return false;
    }
    at += length;
  }
  if (csv.empty()) {
    error = "the class list is empty";
    return false;
  }
  std::size_t at = 0;
  line = 1;
  std::vector<std::string> header, fields;
  if (!ReadRecord(csv, at, line, header, error)) return false;
  const auto column = [&](std::string_view name) {
    // A name that is not found gives header.size(), which the test below relies on; of two columns
    // with one name the first counts.
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  const std::size_t idColumn = column("id"), nameColumn = column("name");
  if (idColumn == header.size() || nameColumn == header.size()) {
    error = AtLine(1, "the header names no column \"id\" or no column \"name\"");
    return false;
  }
  while (at < csv.size()) {
    const std::size_t start = line;
    if (!ReadRecord(csv, at, line, fields, error)) return false;
    // The header has at least the two columns id and name, so skipping a record of one empty field
    // loses no student.
    if (fields.size() == 1 && fields[0].empty()) continue;  // an empty line
    if (fields.size() != header.size()) {
      error = AtLine(start, std::to_string(fields.size()) + " fields, the header has " +
                                std::to_string(header.size()));
      return false;
    }
    const std::string& id = fields[idColumn];
    if (id.empty()) {
      error = AtLine(start, "the id is empty");
      return false;
    }
    if (students.size() == MAX_STUDENTS) {
      error = AtLine(start, "more than " + std::to_string(MAX_STUDENTS) + " students");
      return false;
    }
    students.push_back({id, fields[nameColumn], start});
  }
  if (students.empty()) {
    error = "the class list has a header but no student";
    return false;
  }
  // Two students of one id: the later one is named, with the earlier one's line. A class has
  // hundreds, so comparing each pair is quick.
  for (std::size_t k = 1; k < students.size(); ++k)
    for (std::size_t j = 0; j < k; ++j)
      if (students[j].id == students[k].id) {
        // The k loop goes upwards, so the first repeated id in the file's order is the one
        // reported.
        error =
            AtLine(students[k].line, "the id " + CsvField(students[k].id) + " is that of line " +
                                         std::to_string(students[j].line) + " too");
        return false;
      }
  return true;
}

// The text the "prince" becomes "the ""prince""", its last quote being the one that closes the
// field.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string SeedLink(std::string_view base, std::uint64_t seed) {
  return std::string(base) + "?seed=" + std::to_string(seed);
}

std::string BaseAddressFault(std::string_view base) {
  for (const char c : base) {
    if (c == '?' || c == '#')
      return "it has a query or a fragment already (" + std::string(1, c) + ")";
    // Without the cast, a UTF-8 byte such as 0xC3 could be negative as a char and be refused as a
    // control character.
    if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
      return "it has a blank or a control character";
    if (c == '"' || c == '\'' || c == '<' || c == '>') return "it has a quote or an angle bracket";
  }
  return {};
}

std::string ClassCsv(const std::vector<Student>& students, const std::vector<std::uint64_t>& seeds,
                     std::string_view base) {
  std::string csv = "id,name,seed,link\n";
  for (std::size_t k = 0; k < students.size(); ++k) {
    csv += CsvField(students[k].id) + ',' + CsvField(students[k].name) + ',' +
           std::to_string(seeds[k]) + ',' + CsvField(SeedLink(base, seeds[k])) + '\n';
  }
  return csv;
}

std::vector<std::string> SameSeeds(const std::vector<Student>& students,
                                   const std::vector<std::uint64_t>& seeds) {
  // Each student whose seed an earlier one has, beside the first of them.
  std::vector<std::string> pairs;
  for (std::size_t k = 1; k < students.size(); ++k)
    for (std::size_t j = 0; j < k; ++j)
      if (seeds[j] == seeds[k]) {
        pairs.push_back("line " + std::to_string(students[j].line) + " (" + students[j].id +
                        ") and line " + std::to_string(students[k].line) + " (" + students[k].id +
                        ")");
        break;
      }
  return pairs;
}
