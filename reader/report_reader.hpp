// The reader of a report: the bytes of lect0101.txt in, the lines and the numbers it prints
// out, or the one message that says what is wrong with it. Every line is held to the layout
// that the program writes: the headings exactly, each number in its field (its width, its
// decimals, no leading zeros), the sample orbits' shapes, whole-degree angles, the row and
// variant numbers, the day column, iteration counts of 2 to 242, and in section 4 each list's
// header, its count and its term lines.
//
//   ReportReading reading;
//   ReaderFault fault;
//   if (!ReadReport(bytes, reading, fault)) puts(fault.message);
//   reading.roundTrip[0].position[0].units   // x of the first orbit, in units of 1e-9 km
//
// The same reader serves the page (through the WebAssembly module), seminar-check and the
// tests. ReadDraws reads only what the check needs: a report's length and line ends, and the
// 86 fields that hold the run's draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
// The most iterations that either Kepler solver counts, and the fewest: the starting value
// and one update.
inline constexpr int ITERATION_CAP = 242;
inline constexpr int FEWEST_ITERATIONS = 2;

// A number as printed, exactly: `units` of the last printed place (10^-decimals), signed.
// A number of more than 18 digits, which no report prints, keeps the largest units of its sign.
struct PrintedNumber {
  std::string_view text;  // without the field's blanks, within the bytes that were read
  std::int64_t units = 0;
  int decimals = 0;
  bool negative = false;  // a minus sign was printed, also in front of zeros
};

// The seven element lines of an orbit, as both numeric sections print them: a, e, i, Omega,
// omega, M and the mean motion n.
struct ElementLines {
  PrintedNumber a, e, i, node, perigee, anomaly, meanMotion;
};

// One orbit of the first section (13 lines).
struct RoundTripOrbit {
  ElementLines elements;
  std::array<PrintedNumber, 3> position;     // km
  std::array<PrintedNumber, 3> positionDif;  // km
  std::array<PrintedNumber, 3> velocity;     // m/s
  std::array<PrintedNumber, 3> velocityDif;  // m/s
};

// One row of the Kepler section.
struct KeplerRow {
  PrintedNumber row, e, E, simpleCount, dEs, newtonCount, dEn;
};

// One variant of the propagation section (16 lines).
struct PropagationVariant {
  PrintedNumber variant;
  ElementLines elements;
  std::array<PrintedNumber, DAY_OFFSET_COUNT> day;
  std::array<std::array<PrintedNumber, 3>, DAY_OFFSET_COUNT> delta;  // dx, dy, dz in km
};

struct ReportReading {
  std::array<std::string_view, REPORT_LINE_COUNT> lines;  // without their line ends
  bool lfLineEnds = false;  // LF alone throughout, as an editor or a transfer may leave it
  std::array<RoundTripOrbit, ORBIT_COUNT> roundTrip;
  std::array<KeplerRow, KEPLER_ROW_COUNT> kepler;
  std::array<PropagationVariant, ORBIT_COUNT> propagation;
};

// What is wrong with a file: the message, and the line it names (counted from 1), 0 for the
// file as a whole.
struct ReaderFault {
  static constexpr std::size_t CAPACITY = 512;
  char message[CAPACITY] = {};
  std::size_t length = 0;
  std::size_t line = 0;

  std::string_view Message() const { return {message, length}; }
};

// ReadReport: whether `bytes` is a whole report, as the program writes it (CR LF line ends) or
// with LF alone throughout; the lines and the numbers go to `reading`, which refers to `bytes`.
// Otherwise `fault` says what is wrong: "not a report: ..." (empty, binary, not beginning with
// the first heading), "a truncated report: ..." (every line there is right, but some are
// missing) or "a damaged report: ..." (the first wrong line, also when the file ends too early
// as well). The messages are those that the page shows.
bool ReadReport(std::string_view bytes, ReportReading& reading, ReaderFault& fault);

// ReadDraws: as ReadReport, but of the lines after the first heading only those that hold the
// draws (the node, perigee and mean anomaly lines of sections 1 and 3, the rows of section 2),
// and of those only the fields: a value that the program cannot draw (119.000001 degrees, a
// row number 0) is taken. A file with a report's length, line ends and layout of those lines
// passes; whether its text is the program's is for the check to find.
bool ReadDraws(std::string_view bytes, ReportReading& reading, ReaderFault& fault);

// What a line of a report is, as the page says of a line pointed at: its section (1 to 4, or 0
// for the title and the empty lines between the sections), its part of the section ("orbit 2
// (y)", "row 17", "variant 3, 500 days", "the heading") and what it holds, by the names that
// the guide to the report (web/src/reading.md, the README's "Reading the report") gives the
// report's labels and columns: "a=", "velosity", the columns "n", "e", "E", "i", "dE" of a row,
// "for dv/dL , N terms" for a list's header, ... An empty line has no keys.
struct LineDescription {
  static constexpr std::size_t PART_CAPACITY = 40;
  static constexpr std::size_t MOST_KEYS = 5;
  int section = 0;
  char part[PART_CAPACITY] = {};
  std::size_t partLength = 0;
  std::array<std::string_view, MOST_KEYS> keys{};
  std::size_t keyCount = 0;

  std::string_view Part() const { return {part, partLength}; }
};

// DescribeLine: what line n (from 1 to REPORT_LINE_COUNT) of a report that ReadReport took is.
LineDescription DescribeLine(const ReportReading& reading, std::size_t n);

enum class NumericSection { ROUND_TRIP, KEPLER, PROPAGATION };

// ReadSection: the text of one numeric section alone, as a test captures it, read as
// ReadReport reads that section of a whole report. Its lines take their places in the report
// (the messages count lines as the report does); only that section's numbers are filled in.
bool ReadSection(NumericSection section, std::string_view text, ReportReading& reading,
                 ReaderFault& fault);
