// Test support: a whole report read back into the numbers it prints, every line held against
// its columns on the way: the headings at their places, each label, unit and literal in its
// columns, each number right-aligned in a field of its width with its count of decimals.
//
//   ReportReading reading = ReadReport(ReadFile(folder.File(REPORT_NAME)));
//   EXPECT_EQ(reading.faults, std::vector<std::string>{});
//   reading.roundTrip[0].position[0].units   // x of the first orbit, in units of 1e-9 km
//
// The canonical section (the last 50 lines) is fixed text; it is split into lines but not
// read further. ReadSection reads one numeric section alone, as a test captures it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The report's length and where its sections start, as line indices counted from 0. Every
// line has a fixed length, since every number fits its field, so the byte count is fixed too.
inline constexpr std::size_t REPORT_LINE_COUNT = 263;
inline constexpr std::size_t REPORT_BYTE_COUNT = 13980;
inline constexpr std::size_t ROUND_TRIP_FIRST_LINE = 5;
inline constexpr std::size_t KEPLER_FIRST_LINE = 85;
inline constexpr std::size_t PROPAGATION_FIRST_LINE = 114;
inline constexpr std::size_t CANONICAL_FIRST_LINE = 213;
inline constexpr std::size_t ROUND_TRIP_LINE_COUNT = 78;
inline constexpr std::size_t KEPLER_LINE_COUNT = 27;
inline constexpr std::size_t PROPAGATION_LINE_COUNT = 96;
// Between the sections: an empty line and one heading, or two before the canonical section.
static_assert(ROUND_TRIP_FIRST_LINE + ROUND_TRIP_LINE_COUNT + 2 == KEPLER_FIRST_LINE &&
              KEPLER_FIRST_LINE + KEPLER_LINE_COUNT + 2 == PROPAGATION_FIRST_LINE &&
              PROPAGATION_FIRST_LINE + PROPAGATION_LINE_COUNT + 3 == CANONICAL_FIRST_LINE);

inline constexpr int ORBIT_COUNT = 6;
inline constexpr int KEPLER_ROW_COUNT = 25;
inline constexpr int DAY_OFFSET_COUNT = 7;

// A number as printed, exactly: `units` of the last printed place (10^-decimals), signed.
struct Decimal {
  std::string text;        // without the field's blanks
  std::int64_t units = 0;  // the value times 10^decimals
  int decimals = 0;
  bool negative = false;  // a minus sign was printed, also in front of zeros
};

// The seven element lines of an orbit, as both numeric sections print them: a, e, i, Omega,
// omega, M and the mean motion n.
struct ElementLines {
  Decimal a, e, i, node, perigee, anomaly, meanMotion;
};

// One orbit of the first section (13 lines).
struct RoundTripOrbit {
  ElementLines elements;
  std::array<Decimal, 3> position;     // km
  std::array<Decimal, 3> positionDif;  // km
  std::array<Decimal, 3> velocity;     // m/s
  std::array<Decimal, 3> velocityDif;  // m/s
};

// One row of the Kepler section.
struct KeplerRow {
  Decimal row, e, E, simpleCount, dEs, newtonCount, dEn;
};

// One variant of the propagation section (16 lines).
struct PropagationVariant {
  Decimal variant;
  ElementLines elements;
  std::array<Decimal, DAY_OFFSET_COUNT> day;
  std::array<std::array<Decimal, 3>, DAY_OFFSET_COUNT> delta;  // dx, dy, dz in km
};

struct ReportReading {
  std::vector<std::string> lines;   // without their CR LF
  std::vector<std::string> faults;  // each departure from the layout: "line N, column C: ..."
  std::array<RoundTripOrbit, ORBIT_COUNT> roundTrip;
  std::array<KeplerRow, KEPLER_ROW_COUNT> kepler;
  std::array<PropagationVariant, ORBIT_COUNT> propagation;
};

// ReadReport: splits `text` into its CR LF lines (a byte outside printable 7-bit ASCII, a lone
// CR or LF, or a last line without its end is a fault), checks the count of 263 lines and the
// headings, and reads the three numeric sections column by column. Line and column numbers in
// the faults count from 1, as an editor shows them.
ReportReading ReadReport(std::string_view text);

// FirstDifferingLine: for two reports that differ, the number of the first line in which they
// differ and that line of each, named `aName` and `bName` (padded to one width); empty where
// no line differs.
std::string FirstDifferingLine(std::string_view a, std::string_view b, const std::string& aName,
                               const std::string& bName);

enum class NumericSection { ROUND_TRIP, KEPLER, PROPAGATION };

// ReadSection: the text of one numeric section alone, as CaptureReportText gives it, read as
// ReadReport reads that section of a whole report, with the section's own count of lines.
// Only that section's numbers are filled in; the faults count lines from its first.
ReportReading ReadSection(NumericSection section, std::string_view text);
