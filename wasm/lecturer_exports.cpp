// The lecturer's exports: the check of a report, and the class list's rules and CSV, the same
// as seminar-check's and seminar-class's. The page computes the seeds itself (WebCrypto's
// HMAC-SHA-256) and gives them to these as decimal numbers, one per line.
#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "lecturer/check.hpp"
#include "lecturer/class_list.hpp"
#include "wasm/exports.hpp"

namespace {

// The seeds of `text`, one decimal number per line (the last line end may be left out), or
// false.
bool SeedsOf(std::string_view text, std::vector<std::uint64_t>& seeds) {
  seeds.clear();
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    std::uint64_t seed = 0;
    const auto parsed = std::from_chars(line.data(), line.data() + line.size(), seed);
    if (line.empty() || parsed.ec != std::errc{} || parsed.ptr != line.data() + line.size())
      return false;
    seeds.push_back(seed);
    text.remove_prefix(end < text.size() ? end + 1 : end);
  }
  return true;
}

void Judged(Json& json, const ReportCheck& check) {
  json.Key("verdict");
  json.String(check.verdict == Verdict::GENUINE   ? "genuine"
              : check.verdict == Verdict::ALTERED ? "altered"
                                                  : "unreadable");
  if (check.verdict == Verdict::UNREADABLE) {
    json.Key("message");
    json.String(check.fault.Message());
    json.Key("line");
    json.Integer(static_cast<long long>(check.fault.line));
    return;
  }
  json.Key("lineEnds");
  json.String(check.lfLineEnds ? "LF" : "CRLF");
  json.Key("draws");
  json.BeginArray();
  for (const std::uint16_t draw : check.draws) {
    json.Item();
    json.Integer(draw);
  }
  json.EndArray();
  if (check.verdict != Verdict::ALTERED) return;
  json.Key("line");
  json.Integer(static_cast<long long>(check.line));
  json.Key("column");
  json.Integer(static_cast<long long>(check.column));
  json.Key("printed");
  json.String(check.printed);
  json.Key("recomputed");
  json.String(check.recomputed);
  json.Key("differingLines");
  json.Integer(static_cast<long long>(check.differingLines));
}

}  // namespace

// seminar_check_report: argument 0 a file's bytes; argument 1, if given, the class's seeds, one
// per line. The answer: {"verdict": "genuine", "altered" or "unreadable", and of an unreadable
// file "message" and "line" (the reader's); of the others "lineEnds" and "draws" (the 86 draws
// it prints), and of an altered one "line", "column", "printed", "recomputed" and
// "differingLines"}; with the seeds, a genuine report's "seedIndex": the index of the seed
// whose draws it has, or -1 when it has no listed seed's.
SEMINAR_EXPORT(seminar_check_report) std::size_t SeminarCheckReport(unsigned count) {
  if (count != 1 && count != 2)
    return Refuse(
        "seminar_check_report takes the file's bytes and the class's seeds, or the file alone");
  std::vector<std::uint64_t> seeds;
  if (count == 2 && !SeedsOf(Argument(1), seeds))
    return Refuse("the seeds are decimal numbers 0 to 18446744073709551615, one per line");
  const auto check = std::make_unique<ReportCheck>();
  CheckReport(Argument(0), *check);
  Json& json = Answer();
  json.BeginObject();
  Judged(json, *check);
  if (count == 2 && check->verdict == Verdict::GENUINE) {
    long long index = -1;
    for (std::size_t k = 0; k < seeds.size() && index < 0; ++k)
      if (DrawsOfSeed(seeds[k]) == check->draws) index = static_cast<long long>(k);
    json.Key("seedIndex");
    json.Integer(index);
  }
  json.EndObject();
  return Finish();
}

namespace {

void Students(Json& json, const std::vector<Student>& students) {
  json.Key("students");
  json.BeginArray();
  for (const Student& student : students) {
    json.Item();
    json.BeginObject();
    json.Key("id");
    json.String(student.id);
    json.Key("name");
    json.String(student.name);
    json.Key("line");
    json.Integer(static_cast<long long>(student.line));
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

// seminar_class_list: argument 0 the class list's bytes. The answer: {"students": [{"id",
// "name", "line"}, ...]} in the file's order, or {"error": what seminar-class says of it}.
SEMINAR_EXPORT(seminar_class_list) std::size_t SeminarClassList(unsigned count) {
  if (count != 1) return Refuse("seminar_class_list takes one argument, the class list's bytes");
  std::vector<Student> students;
  std::string error;
  if (!ReadClassList(Argument(0), students, error)) return Refuse(error);
  Json& json = Answer();
  json.BeginObject();
  Students(json, students);
  json.EndObject();
  return Finish();
}

// seminar_class_csv: argument 0 the class list's bytes, 1 the students' seeds in its order (one
// per line), 2 the page's address (may be empty). The answer: {"csv": the bytes that
// seminar-class writes, "links": each student's link, in the list's order}, or {"error": ...}
// for a list, seeds or address that it refuses, and for students whose seeds are the same
// ("same": the pairs, as seminar-class names them).
SEMINAR_EXPORT(seminar_class_csv) std::size_t SeminarClassCsv(unsigned count) {
  if (count != 3)
    return Refuse("seminar_class_csv takes the class list, the seeds and the page's address");
  std::vector<Student> students;
  std::string error;
  if (!ReadClassList(Argument(0), students, error)) return Refuse(error);
  std::vector<std::uint64_t> seeds;
  if (!SeedsOf(Argument(1), seeds) || seeds.size() != students.size())
    return Refuse("one seed per student is needed, a decimal number on a line of its own");
  const std::string_view base = Argument(2);
  if (const std::string fault = BaseAddressFault(base); !fault.empty())
    return Refuse("the page's address " + std::string(base) + ": " + fault);
  if (const std::vector<std::string> same = SameSeeds(students, seeds); !same.empty()) {
    Json& json = Answer();
    json.BeginObject();
    json.Key("error");
    json.String("two students have the same seed: with another secret their seeds differ");
    json.Key("same");
    json.BeginArray();
    for (const std::string& pair : same) {
      json.Item();
      json.String(pair);
    }
    json.EndArray();
    json.EndObject();
    return Finish();
  }
  Json& json = Answer();
  json.BeginObject();
  json.Key("csv");
  json.String(ClassCsv(students, seeds, base));
  json.Key("links");
  json.BeginArray();
  for (const std::uint64_t seed : seeds) {
    json.Item();
    json.String(SeedLink(base, seed));
  }
  json.EndArray();
  json.EndObject();
  return Finish();
}
