// The built program's whole report, run after run: every line in its columns, every drawn
// value in its range, the fixed lines verbatim, and a new report for every run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driver/seminar.hpp"
#include "testing/program_run.hpp"
#include "testing/read_back.hpp"
#include "testing/report_tail_lines.hpp"

namespace {

// Every run draws anew, so several runs see more of the drawable values.
constexpr int RUN_COUNT = 6;

struct ProgramReport {
  ChildResult child;
  std::unique_ptr<ReadBack> back;  // the report and its reading
  std::size_t filesLeft = 0;
};

ProgramReport RunProgramOnce() {
  ScratchFolder folder;
  ProgramReport run;
  run.child = RunSeminarIn(folder.path);
  run.back = ReadBack::Of(ReadFile(folder.File(REPORT_NAME)));
  run.filesLeft =
      static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder.path), {}));
  return run;
}

class WholeReport : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    runs = new std::vector<ProgramReport>;
    for (int k = 0; k < RUN_COUNT; ++k) runs->push_back(RunProgramOnce());
  }
  static void TearDownTestSuite() {
    delete runs;
    runs = nullptr;
  }
  static std::vector<ProgramReport>* runs;
};

std::vector<ProgramReport>* WholeReport::runs = nullptr;

// The sample orbits as the shape lines print them: a (factor times 6378.14 km), e, i.
constexpr struct {
  const char* a;
  const char* e;
  const char* i;
} SAMPLE_ORBITS[ORBIT_COUNT] = {
    {"7015.954000", "0.001000", "51.200000"},   {"9567.210000", "0.005000", "98.100000"},
    {"10205.024000", "0.020000", "47.700000"},  {"11480.652000", "0.100000", "73.400000"},
    {"12756.280000", "0.200000", "109.000000"}, {"25512.560000", "0.700000", "64.300000"},
};

// A whole-degree draw 0 to 359, printed with `decimals` zero decimals.
void ExpectWholeDegree(const PrintedNumber& angle, int decimals, const char* what) {
  std::int64_t unit = 1;
  for (int k = 0; k < decimals; ++k) unit *= 10;
  EXPECT_FALSE(angle.negative) << what << " " << angle.text;
  EXPECT_EQ(angle.units % unit, 0) << what << " " << angle.text;
  EXPECT_GE(angle.units, 0) << what << " " << angle.text;
  EXPECT_LE(angle.units, 359 * unit) << what << " " << angle.text;
}

TEST_F(WholeReport, EveryRunIsSilentAndLeavesOneReportOf263CrLfLines) {
  for (const ProgramReport& run : *runs) {
    EXPECT_EQ(run.child.exitCode, 0);
    EXPECT_EQ(run.child.out, "");
    EXPECT_EQ(run.child.err, "");
    EXPECT_EQ(run.filesLeft, 1u);
    const std::string& text = run.back->text;
    EXPECT_EQ(run.back->Lines().size(), REPORT_LINE_COUNT);
    // The reader's own byte checks cover CR LF and 7-bit ASCII; this says it without it.
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte == '\r') {
        ASSERT_LT(i + 1, text.size());
        EXPECT_EQ(text[i + 1], '\n') << "at byte " << i;
        ++lineEnds;
        ++i;
      } else {
        EXPECT_TRUE(byte >= 0x20 && byte <= 0x7E) << "byte " << int{byte} << " at " << i;
      }
    }
    EXPECT_EQ(lineEnds, REPORT_LINE_COUNT);
    EXPECT_EQ(text.size(), REPORT_BYTE_COUNT);
    EXPECT_TRUE(text.ends_with("\r\n"));
  }
}

TEST_F(WholeReport, EveryLineOfTheNumericSectionsStandsInItsColumns) {
  for (const ProgramReport& run : *runs) {
    EXPECT_EQ(run.back->Fault(), "");
    EXPECT_FALSE(run.back->reading.lfLineEnds);
  }
}

TEST_F(WholeReport, ShapeLinesAreTheSampleOrbitsAndAnglesAreWholeDegreeDraws) {
  for (const ProgramReport& run : *runs) {
    const ReportReading& r = run.back->reading;
    ASSERT_EQ(run.back->Fault(), "");
    for (int k = 0; k < ORBIT_COUNT; ++k) {
      SCOPED_TRACE("orbit " + std::to_string(k + 1));
      const ElementLines& o = r.roundTrip[static_cast<std::size_t>(k)].elements;
      const ElementLines& v = r.propagation[static_cast<std::size_t>(k)].elements;
      for (const auto* shape : {&o.a, &v.a}) EXPECT_EQ(shape->text, SAMPLE_ORBITS[k].a);
      for (const auto* shape : {&o.e, &v.e}) EXPECT_EQ(shape->text, SAMPLE_ORBITS[k].e);
      for (const auto* shape : {&o.i, &v.i}) EXPECT_EQ(shape->text, SAMPLE_ORBITS[k].i);
      for (const auto* angle : {&o.node, &o.perigee, &o.anomaly, &v.node, &v.perigee, &v.anomaly})
        ExpectWholeDegree(*angle, 6, "angle");
      EXPECT_EQ(r.propagation[static_cast<std::size_t>(k)].variant.units, k + 1);
    }
  }
}

TEST_F(WholeReport, PropagationRowsWalkTheDayOffsets) {
  const char* const DAYS[DAY_OFFSET_COUNT] = {"0.0",  "1.0",   "10.0", "20.0",
                                              "50.0", "100.0", "500.0"};
  for (const ProgramReport& run : *runs) {
    ASSERT_EQ(run.back->Fault(), "");
    for (const PropagationVariant& v : run.back->reading.propagation)
      for (int j = 0; j < DAY_OFFSET_COUNT; ++j)
        EXPECT_EQ(v.day[static_cast<std::size_t>(j)].text, DAYS[j]) << "variant " << v.variant.text;
  }
}

// Rows 1 to 8 draw e from 0 to 0.010 by 0.001, rows 9 to 16 from 0 to 0.10 by 0.01, rows 17
// to 25 from 0 to 0.94 by 0.01; the eccentric anomaly is a whole degree.
TEST_F(WholeReport, KeplerRowsDrawTheirEccentricityByBandAndTheirAngleInWholeDegrees) {
  for (const ProgramReport& run : *runs) {
    ASSERT_EQ(run.back->Fault(), "");
    for (int k = 1; k <= KEPLER_ROW_COUNT; ++k) {
      SCOPED_TRACE("row " + std::to_string(k));
      const KeplerRow& row = run.back->reading.kepler[static_cast<std::size_t>(k - 1)];
      EXPECT_EQ(row.row.units, k);
      const std::int64_t step = k <= 8 ? 1 : 10;  // in units of 0.001
      const std::int64_t top = k <= 8 ? 10 : k <= 16 ? 100 : 940;
      EXPECT_FALSE(row.e.negative);
      EXPECT_EQ(row.e.units % step, 0) << row.e.text;
      EXPECT_GE(row.e.units, 0) << row.e.text;
      EXPECT_LE(row.e.units, top) << row.e.text;
      ExpectWholeDegree(row.E, 4, "E");

      // The counters hold the updates plus one, at most the cap of 241 updates.
      EXPECT_GE(row.simpleCount.units, 2);
      EXPECT_LE(row.simpleCount.units, 242);
      EXPECT_GE(row.newtonCount.units, 2);
      EXPECT_LE(row.newtonCount.units, 10);  // the most that any drawable case takes
      // Newton ends at the root of the rounded equation: within 1e-15 degrees.
      EXPECT_LE(std::abs(row.dEn.units), 10) << row.dEn.text;
      // With e = 0 or an angle of 0 the first update already changes nothing.
      if (row.e.units == 0 || row.E.units == 0) {
        EXPECT_EQ(row.simpleCount.text, "2");
        EXPECT_EQ(row.newtonCount.text, "2");
        EXPECT_EQ(row.dEs.text, "0.0000000000000000");
        EXPECT_EQ(row.dEn.text, "0.0000000000000000");
      }
    }
  }
}

TEST_F(WholeReport, EndsWithTheFiftyLinesOfTheCanonicalSection) {
  for (const ProgramReport& run : *runs) {
    ASSERT_EQ(run.back->Fault(), "");
    for (std::size_t n = 0; n < REPORT_TAIL_LINES.size(); ++n)
      EXPECT_EQ(run.back->reading.lines[CANONICAL_FIRST_LINE + n], REPORT_TAIL_LINES[n])
          << "line " << CANONICAL_FIRST_LINE + n + 1;
  }
}

// What the reader says of each line, for the page's box under the report. Each line's section
// is held against the report's own section headings (the count of them at or above the line),
// each part's number against the line's own label or row number, and a table of lines against
// what the guide calls them.
TEST_F(WholeReport, EveryLineIsDescribedInTheSectionItStandsIn) {
  const std::string_view SECTION_HEADINGS[] = {"  from Kepler elements to DesCart coordinates",
                                               "to compare two methods to solve  Kepler equation",
                                               "forward and backward with time",
                                               "  a first simple try"};
  for (const ProgramReport& run : *runs) {
    ASSERT_EQ(run.back->Fault(), "");
    const ReportReading& r = run.back->reading;
    int section = 0;
    for (std::size_t n = 1; n <= REPORT_LINE_COUNT; ++n) {
      SCOPED_TRACE("line " + std::to_string(n) + ": " + std::string(r.lines[n - 1]));
      const std::string_view line = r.lines[n - 1];
      for (int s = 0; s < 4; ++s)
        if (line == SECTION_HEADINGS[s]) section = s + 1;
      const LineDescription d = DescribeLine(r, n);
      if (line.find_first_not_of(' ') == std::string_view::npos) {
        EXPECT_EQ(d.section, 0);
        EXPECT_EQ(d.Part(), "an empty line");
        EXPECT_EQ(d.keyCount, 0u);
        continue;
      }
      EXPECT_EQ(d.section, section);
      EXPECT_GE(d.keyCount, 1u);
      for (std::size_t k = 0; k < d.keyCount; ++k) EXPECT_FALSE(d.keys[k].empty());
      // An element line's key is its own label; a row's part is its printed row number.
      const std::string_view label = line.substr(line.find_first_not_of(' '), 2);
      if (label[1] == '=') {
        EXPECT_EQ(d.keys[0], label);
      }
      if (section == 2 && d.Part().starts_with("row ")) {
        EXPECT_EQ(d.Part().substr(4),
                  line.substr(line.find_first_not_of(' '), d.Part().size() - 4));
      }
    }
  }
  const struct {
    std::size_t line;
    int section;
    std::string_view part;
    std::vector<std::string_view> keys;
  } cases[] = {
      {1, 0, "the title", {"Seminar 1. Elliptic orbit"}},
      {2, 0, "an empty line", {}},
      {3, 1, "the heading", {"from Kepler elements to DesCart coordinates"}},
      {5, 1, "the heading", {"from Kepler elements to DesCart coordinates"}},
      {6, 1, "orbit 1", {"a="}},
      {13, 1, "orbit 1 (x)", {"position"}},
      {17, 1, "orbit 1 (y)", {"velosity"}},
      {83, 1, "orbit 6 (z)", {"velosity"}},
      {85, 2, "the heading", {"to compare two methods to solve  Kepler equation"}},
      {86, 2, "the header", {"simple iterations"}},
      {87, 2, "the header", {"n", "e", "E", "i", "dE"}},
      {104, 2, "row 17", {"n", "e", "E", "i", "dE"}},
      {112, 2, "row 25", {"n", "e", "E", "i", "dE"}},
      {114, 3, "the heading", {"forward and backward with time"}},
      {115, 3, "variant 1", {"variant"}},
      {122, 3, "variant 1", {"n="}},
      {123, 3, "variant 1, the header", {"day", "dx, dy, dz"}},
      {124, 3, "variant 1, 0 days", {"day", "dx, dy, dz"}},
      {210, 3, "variant 6, 500 days", {"day", "dx, dy, dz"}},
      {212, 4, "the heading", {"a first simple try"}},
      {213, 4, "the heading", {"a first simple try"}},
      {214, 4, "the table of dv/dL", {"for dv/dL , N terms"}},
      {215, 4, "a term", {"a term"}},
      {232, 4, "the simple term", {"one simple term is"}},
      {263, 4, "the derivative by h", {"to L  there are  N terms"}},
  };
  const ReportReading& r = (*runs)[0].back->reading;
  for (const auto& c : cases) {
    const LineDescription d = DescribeLine(r, c.line);
    EXPECT_EQ(d.section, c.section) << "line " << c.line;
    EXPECT_EQ(d.Part(), c.part) << "line " << c.line;
    EXPECT_EQ(std::vector<std::string_view>(
                  d.keys.begin(), d.keys.begin() + static_cast<std::ptrdiff_t>(d.keyCount)),
              c.keys)
        << "line " << c.line;
  }
}

// The generator is seeded from the clock; two runs 20 ms apart must not draw alike (18 + 50 +
// 18 draws repeat by chance with a probability far below 1e-100).
TEST(TwoRuns, TwentyMillisecondsApartDrawDifferentValues) {
  const ProgramReport first = RunProgramOnce();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const ProgramReport second = RunProgramOnce();
  ASSERT_EQ(first.back->Fault(), "");
  ASSERT_EQ(second.back->Fault(), "");
  EXPECT_NE(first.back->text, second.back->text);

  auto draws = [](const ReportReading& r) {
    std::string text;
    auto angles = [](const ElementLines& o) {
      return std::string(o.node.text) + " " + std::string(o.perigee.text) + " " +
             std::string(o.anomaly.text) + " ";
    };
    for (const RoundTripOrbit& o : r.roundTrip) text += angles(o.elements);
    for (const KeplerRow& row : r.kepler)
      text += std::string(row.e.text) + " " + std::string(row.E.text) + " ";
    for (const PropagationVariant& v : r.propagation) text += angles(v.elements);
    return text;
  };
  EXPECT_NE(draws(first.back->reading), draws(second.back->reading));
}

// The program's reader (reader/report_reader.hpp) must see a report that strays from the layout
// by one character, or it would pass a broken report as well, and name the line. One real
// report, changed in one place at a time.
struct Corruption {
  const char* name;
  std::size_t line;  // counted from 0
  void (*change)(std::string& line);
  const char* fault;  // the start of the reader's message
};

void PrintTo(const Corruption& c, std::ostream* out) { *out << c.name; }

class CorruptedReport : public testing::TestWithParam<Corruption> {};

std::string Join(const std::vector<std::string>& lines, const char* end) {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

TEST_P(CorruptedReport, IsSeenByTheReader) {
  const ProgramReport run = RunProgramOnce();
  ASSERT_EQ(run.back->Fault(), "");
  std::vector<std::string> lines = run.back->Lines();
  GetParam().change(lines[GetParam().line]);
  const std::string changed = ReadBack::Of(Join(lines, "\r\n"))->Fault();
  EXPECT_TRUE(changed.starts_with(GetParam().fault)) << changed;
}

INSTANTIATE_TEST_SUITE_P(
    OneChange, CorruptedReport,
    testing::Values(
        // Column 9 of a position line is part of the value field: a blank less shifts it.
        Corruption{"PositionOneColumnLeft", ROUND_TRIP_FIRST_LINE + 7,
                   [](std::string& l) { l.erase(8, 1); },
                   "a damaged report: line 13 should be a position line of orbit 1 of section 1 "
                   "(\"position\" value \"km\" \"dif\" dif \"km\"), it reads \"position"},
        Corruption{"VelocityUnitWithoutItsBlanks", ROUND_TRIP_FIRST_LINE + 10,
                   [](std::string& l) { l.replace(28, 5, "m/s  "); },
                   "a damaged report: line 16 should be a velocity line of orbit 1 of section 1"},
        // Eight decimals in the same 20 columns.
        Corruption{"PositionWithEightDecimals", ROUND_TRIP_FIRST_LINE + 8,
                   [](std::string& l) { l.erase(27, 1).insert(8, " "); },
                   "a damaged report: line 14 should be a position line of orbit 1"},
        Corruption{"DifferenceWithALeadingZero", ROUND_TRIP_FIRST_LINE + 9,
                   [](std::string& l) { l.replace(42, 3, "00."); },
                   "a damaged report: line 15 should be a position line of orbit 1"},
        Corruption{"KeplerRowOneColumnShort", KEPLER_FIRST_LINE + 2,
                   [](std::string& l) { l.erase(0, 1); },
                   "a damaged report: line 88 should be row 1 of the Kepler table (k e E "
                   "simpleCount simpleError newtonCount newtonError), it reads"},
        Corruption{"KeplerHeaderRetyped", KEPLER_FIRST_LINE + 1, [](std::string& l) { l[5] = 'E'; },
                   "a damaged report: line 87 should be the heading \"  n      e         E     i"},
        Corruption{"HeadingWithATrailingBlank", PROPAGATION_FIRST_LINE - 1,
                   [](std::string& l) { l += ' '; },
                   "a damaged report: line 114 should be the heading \"forward and backward with "
                   "time\", it reads \"forward and backward with time \""},
        Corruption{"DegreeSign", PROPAGATION_FIRST_LINE + 3,
                   [](std::string& l) { l.replace(l.size() - 6, 6, "\xB0"); },
                   "not a report: byte "},
        Corruption{
            "DeltaTableWithOneMoreColumn", PROPAGATION_FIRST_LINE + 9,
            [](std::string& l) { l += "    0.0000000000000000"; },
            "a damaged report: line 124 should be the row of 0 days of variant 1 of section 3"},
        Corruption{"ARowNumberOff", KEPLER_FIRST_LINE + 6, [](std::string& l) { l[2] = '9'; },
                   "a damaged report: line 92: the row number should be 5, it is 9"},
        Corruption{"AnIterationCountOfOne", KEPLER_FIRST_LINE + 7,
                   [](std::string& l) { l.replace(20, 6, "     1"); },
                   "a damaged report: line 93: an iteration count of 1 lies outside 2 to 242"},
        Corruption{"AnAngleOffItsWholeDegree", ROUND_TRIP_FIRST_LINE + 3,
                   [](std::string& l) { l[l.find('.') + 6] = '1'; },
                   "a damaged report: line 9: Omega should be a whole degree 0 to 359, it is "},
        Corruption{"AnotherTermOfSectionFour", CANONICAL_FIRST_LINE + 1,
                   [](std::string& l) { l.replace(l.find("L^"), 1, "p"); },
                   "a damaged report: line 215: a term should stand here, it reads "},
        Corruption{
            "LineEndWithoutCarriageReturn", CANONICAL_FIRST_LINE, [](std::string& l) { l += "\n"; },
            "a damaged report: line 214 has a stray line end (the file mixes CR LF and LF)"}),
    [](const testing::TestParamInfo<Corruption>& info) { return info.param.name; });

TEST(CorruptedReport, ALostLineIsSeenWhereTheLinesSlip) {
  const ProgramReport run = RunProgramOnce();
  std::vector<std::string> lines = run.back->Lines();
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(KEPLER_FIRST_LINE + 5));
  EXPECT_EQ(ReadBack::Of(Join(lines, "\r\n"))->Fault(),
            "a damaged report: line 91: the row number should be 4, it is 5");
  lines.pop_back();
  EXPECT_TRUE(ReadBack::Of(Join(lines, "\r\n"))->Fault().starts_with("a damaged report: line 91:"));
  lines.resize(100);
  EXPECT_TRUE(ReadBack::Of(Join(lines, "\r\n"))->Fault().starts_with("a damaged report: line 91:"));
}

TEST(CorruptedReport, LineFeedsAloneAreReadAsTheReportAndSaid) {
  const ProgramReport run = RunProgramOnce();
  const auto lf = ReadBack::Of(Join(run.back->Lines(), "\n"));
  EXPECT_EQ(lf->Fault(), "");
  EXPECT_TRUE(lf->reading.lfLineEnds);
  EXPECT_EQ(lf->reading.kepler[24].dEn.text, run.back->reading.kepler[24].dEn.text);
}

}  // namespace
