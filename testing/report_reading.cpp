/*
 * Holds report text against a fixed layout, gathering the numbers it prints and each departure
 * found. ReadReport and ReadSection both call SplitLines first, since the later steps index the
 * lines it stores. The section readers then describe each line as a list of columns for
 * ReadColumns, which writes the numbers through pointers straight into the same ReportReading. A
 * column that does not fit ends the reading of its own line only, so the other lines still give
 * their numbers and faults.
 */
#include "testing/report_reading.hpp"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "testing/report_capture.hpp"

namespace {

// More than this many faults say nothing new; a report of garbage must not flood the output.
constexpr std::size_t MAX_FAULTS = 40;

// One column of a line: a literal, or a number right-aligned in `width` columns with
// `decimals` digits after the point (none, and no point, for an integer).
struct Column {
  // `number` decides the kind of column: null means that `text` must match, otherwise `width` and
  // `decimals` apply. The column owns neither the characters nor the Decimal, so both must outlive
  // the ReadColumns call.
  std::string_view text;
  int width = 0;
  int decimals = 0;
  Decimal* number = nullptr;
};

Column Text(std::string_view text) { return {text, 0, 0, nullptr}; }
Column Number(int width, int decimals, Decimal& into) { return {{}, width, decimals, &into}; }
Column Integer(int width, Decimal& into) { return {{}, width, 0, &into}; }

void Fault(ReportReading& reading, std::size_t line, std::size_t column, const std::string& what) {
  // With 40 faults stored, this adds the marker as entry 41 and the next line returns; later calls
  // find 41 and return at once, so the list never grows beyond that.
  if (reading.faults.size() == MAX_FAULTS) reading.faults.push_back("... and more");
  if (reading.faults.size() > MAX_FAULTS) return;
  reading.faults.push_back("line " + std::to_string(line + 1) + ", column " +
                           std::to_string(column + 1) + ": " + what);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ParseNumber: whether `text` is exactly the fixed-point text of a number with `decimals`
// decimals: an optional minus, the integer part without leading zeros, and, when decimals is
// not 0, the point and that many digits.
bool ParseNumber(std::string_view text, int decimals, Decimal& number) {
  std::size_t at = 0;
  // Set before the checks, so a refused text still leaves its characters here, with units 0.
  number = Decimal{std::string(text), 0, decimals, false};
  if (at < text.size() && text[at] == '-') {
    number.negative = true;
    ++at;
  }
  const std::size_t integerStart = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  const std::size_t integerDigits = at - integerStart;
  // A lone 0 may stand before the point: with one decimal 0.5 passes, while .5 and 00.5 are
  // refused.
  if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0')) return false;
  if (decimals > 0) {
    if (at >= text.size() || text[at] != '.') return false;
    ++at;
    const std::size_t decimalStart = at;
    while (at < text.size() && IsDigit(text[at])) ++at;
    if (at - decimalStart != static_cast<std::size_t>(decimals)) return false;
  }
  if (at != text.size()) return false;
  // 18 digits always fit the units; the report never prints more significant ones.
  if (integerDigits + static_cast<std::size_t>(decimals) > 18) return false;
  // Passing over sign and point does the scaling: -12.500 with 3 decimals gives 12500, then
  // -12500. For -0.000 the units are 0 and only `negative` keeps the sign.
  for (char c : text)
    if (IsDigit(c)) number.units = number.units * 10 + (c - '0');
  if (number.negative) number.units = -number.units;
  return true;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// ReadColumns: holds line `index` against `columns`, left to right; the numbers go where the
// columns say. The first departure is a fault and ends the line's reading.
void ReadColumns(ReportReading& reading, std::size_t index, std::initializer_list<Column> columns) {
  if (index >= reading.lines.size()) return;  // the fault of the line count says it
  // Fault appends to reading.faults only, so this view into reading.lines stays valid.
  const std::string_view line = reading.lines[index];
  std::size_t at = 0;
  for (const Column& column : columns) {
    if (column.number == nullptr) {
      // `at` never passes the end of the line, where substr would throw: a literal advances it
      // only after a full match, a number only after a field of full width.
      const std::string_view found = line.substr(at, column.text.size());
      if (found != column.text) {
        Fault(reading, index, at, "expected " + Quoted(column.text) + ", found " + Quoted(found));
        return;
      }
      at += column.text.size();
      continue;
    }
    const auto width = static_cast<std::size_t>(column.width);
    const std::string_view field = line.substr(at, width);
    const std::size_t start = field.find_first_not_of(' ');
    // In this order a short or blank field never reaches ParseNumber, and its Decimal keeps its
    // defaults. For width 7 and 3 decimals, "  0.100" has start 2 and gives 100 units; a blank
    // after the digits is refused.
    if (field.size() < width || start == std::string_view::npos ||
        !ParseNumber(field.substr(start), column.decimals, *column.number)) {
      Fault(reading, index, at,
            Quoted(field) + " is not a number with " + std::to_string(column.decimals) +
                " decimals right-aligned in " + std::to_string(width) + " columns");
      return;
    }
    at += width;
  }
  // Lines that should be empty rely on this check: their empty literal matches anything, and only
  // here does text on them become a fault.
  if (at != line.size())
    Fault(reading, index, at, "text after the last column: " + Quoted(line.substr(at)));
}

// SplitLines: the CR LF lines of `text`, each byte that is not printable 7-bit ASCII a fault
// (kept, so that the columns after it stay where the file has them), and `count` of them.
void SplitLines(std::string_view text, std::size_t count, ReportReading& reading) {
  reading.lines = CrLfLines(text);
  for (std::size_t index = 0; index < reading.lines.size(); ++index) {
    const std::string& line = reading.lines[index];
    for (std::size_t column = 0; column < line.size(); ++column) {
      if (IsPrintableAscii(line[column])) continue;
      char what[64];
      // Going through unsigned char keeps a byte such as 0xE9 at two digits; where char is signed,
      // converting it directly would print 0xFFFFFFE9.
      std::snprintf(what, sizeof what, "byte 0x%02X is not printable 7-bit ASCII",
                    static_cast<unsigned>(static_cast<unsigned char>(line[column])));
      Fault(reading, index, column, what);
    }
  }
  if (!text.empty() && !text.ends_with("\r\n"))
    Fault(reading, reading.lines.size() - 1, reading.lines.back().size(),
          "the last line has no CR LF");
  if (reading.lines.size() != count)
    Fault(reading, reading.lines.size(), 0,
          std::to_string(reading.lines.size()) + " lines instead of " + std::to_string(count));
}

void ReadHeadings(ReportReading& reading) {
  static constexpr struct {
    std::size_t line;
    std::string_view text;
  } HEADINGS[] = {
      {0, "  Seminar 1. Elliptic orbit"},
      {1, ""},
      {2, "  from Kepler elements to DesCart coordinates"},
      {3, "  and at the same moment"},
      {4, "  from DesCart coordinates to Kepler elements"},
      {KEPLER_FIRST_LINE - 2, ""},
      {KEPLER_FIRST_LINE - 1, "to compare two methods to solve  Kepler equation"},
      {PROPAGATION_FIRST_LINE - 2, ""},
      {PROPAGATION_FIRST_LINE - 1, "forward and backward with time"},
      {CANONICAL_FIRST_LINE - 3, ""},
      {CANONICAL_FIRST_LINE - 2, "  a first simple try"},
      {CANONICAL_FIRST_LINE - 1, "    to make deal with canonical elements"},
  };
  for (const auto& heading : HEADINGS) ReadColumns(reading, heading.line, {Text(heading.text)});
}

// ReadElementLines: the element lines from line `first` on, each label after `indent`; the
// mean motion with `meanMotionDecimals` decimals in `meanMotionWidth` columns.
void ReadElementLines(ReportReading& reading, std::size_t first, std::string_view indent,
                      int meanMotionWidth, int meanMotionDecimals, ElementLines& o) {
  ReadColumns(reading, first + 0, {Text(indent), Text("a="), Number(18, 6, o.a), Text("  km")});
  ReadColumns(reading, first + 1, {Text(indent), Text("e="), Number(18, 6, o.e)});
  ReadColumns(reading, first + 2, {Text(indent), Text("i="), Number(18, 6, o.i), Text("  degree")});
  ReadColumns(reading, first + 3,
              {Text(indent), Text("O="), Number(18, 6, o.node), Text("  degree ascending node")});
  ReadColumns(
      reading, first + 4,
      {Text(indent), Text("o="), Number(18, 6, o.perigee), Text("  degree argument of perigei")});
  ReadColumns(reading, first + 5,
              {Text(indent), Text("M="), Number(18, 6, o.anomaly), Text("  degree mean anomaly")});
  ReadColumns(reading, first + 6,
              {Text(indent), Text("n="), Number(meanMotionWidth, meanMotionDecimals, o.meanMotion),
               Text("  rev./day")});
}

// An orbit takes 7 element lines, 3 of position and 3 of velocity, hence the step of 13. With
// sectionFirst 5, orbit 2 (from 0) starts at index 31, its positions at 38 and its velocities at
// 41.
void ReadRoundTrip(ReportReading& reading, std::size_t sectionFirst) {
  for (std::size_t k = 0; k < ORBIT_COUNT; ++k) {
    RoundTripOrbit& o = reading.roundTrip[k];
    const std::size_t first = sectionFirst + 13 * k;
    ReadElementLines(reading, first, "", 18, 6, o.elements);
    for (std::size_t j = 0; j < 3; ++j)
      ReadColumns(reading, first + 7 + j,
                  {Text("position"), Number(20, 9, o.position[j]), Text("  km "), Text("     dif"),
                   Number(22, 16, o.positionDif[j]), Text("  km")});
    for (std::size_t j = 0; j < 3; ++j)
      ReadColumns(reading, first + 10 + j,
                  {Text("velosity"), Number(20, 9, o.velocity[j]), Text("  m/s"), Text("     dif"),
                   Number(22, 16, o.velocityDif[j]), Text("  m/s")});
  }
}

// Two heading lines precede the 25 rows. The headings follow the widths of the rows: 20 columns
// for n, e and E (3 + 7 + 10), then 28 for the count and dE of each method (6 + 22).
void ReadKepler(ReportReading& reading, std::size_t first) {
  ReadColumns(reading, first,
              {Text("                    "), Text("           simple iterations"),
               Text("          complex iterations")});
  ReadColumns(reading, first + 1,
              {Text("  n"), Text("      e"), Text("         E"), Text("     i"),
               Text("                    "), Text("dE"), Text("     i"),
               Text("                    "), Text("dE")});
  for (std::size_t k = 0; k < KEPLER_ROW_COUNT; ++k) {
    KeplerRow& row = reading.kepler[k];
    ReadColumns(reading, first + 2 + k,
                {Integer(3, row.row), Number(7, 3, row.e), Number(10, 4, row.E),
                 Integer(6, row.simpleCount), Number(22, 16, row.dEs), Integer(6, row.newtonCount),
                 Number(22, 16, row.dEn)});
  }
}

// A variant takes its own line, 7 element lines, a heading and 7 days, hence the step of 16. With
// sectionFirst 114, index k = 3 starts at line index 162 and its days at 171.
void ReadPropagation(ReportReading& reading, std::size_t sectionFirst) {
  for (std::size_t k = 0; k < ORBIT_COUNT; ++k) {
    PropagationVariant& v = reading.propagation[k];
    const std::size_t first = sectionFirst + 16 * k;
    ReadColumns(reading, first + 0, {Text(" variant"), Integer(4, v.variant)});
    ReadElementLines(reading, first + 1, " ", 24, 12, v.elements);
    ReadColumns(
        reading, first + 8,
        {Text("   "), Text("day"), Text("                "), Text("dx  km"),
         Text("                "), Text("dy  km"), Text("                "), Text("dz  km")});
    // With 16 decimals, ParseNumber's limit of 18 digits leaves two before the point, so a
    // difference of 100 km or more is a fault although 22 columns could hold it.
    for (std::size_t j = 0; j < DAY_OFFSET_COUNT; ++j)
      ReadColumns(reading, first + 9 + j,
                  {Number(6, 1, v.day[j]), Number(22, 16, v.delta[j][0]),
                   Number(22, 16, v.delta[j][1]), Number(22, 16, v.delta[j][2])});
  }
}

}  // namespace

ReportReading ReadReport(std::string_view text) {
  ReportReading reading;
  // Must come first: ReadColumns silently skips a line that reading.lines does not hold, so before
  // this call nothing would be read.
  SplitLines(text, REPORT_LINE_COUNT, reading);
  ReadHeadings(reading);
  ReadRoundTrip(reading, ROUND_TRIP_FIRST_LINE);
  ReadKepler(reading, KEPLER_FIRST_LINE);
  ReadPropagation(reading, PROPAGATION_FIRST_LINE);
  return reading;
}

ReportReading ReadSection(NumericSection section, std::string_view text) {
  ReportReading reading;
  switch (section) {
    case NumericSection::ROUND_TRIP:
      // A section alone starts at index 0, and ReadHeadings is left out because its places are
      // those of a whole report.
      SplitLines(text, ROUND_TRIP_LINE_COUNT, reading);
      ReadRoundTrip(reading, 0);
      break;
    case NumericSection::KEPLER:
      SplitLines(text, KEPLER_LINE_COUNT, reading);
      ReadKepler(reading, 0);
      break;
    case NumericSection::PROPAGATION:
      SplitLines(text, PROPAGATION_LINE_COUNT, reading);
      ReadPropagation(reading, 0);
      break;
  }
  return reading;
}

std::string FirstDifferingLine(std::string_view a, std::string_view b, const std::string& aName,
                               const std::string& bName) {
  const ReportReading x = ReadReport(a), y = ReadReport(b);
  const std::size_t width = std::max(aName.size(), bName.size()) + 1;
  // Only lines that both texts have are compared, so a report that merely goes on longer gives the
  // empty result.
  for (std::size_t n = 0; n < x.lines.size() && n < y.lines.size(); ++n)
    if (x.lines[n] != y.lines[n])
      return "line " + std::to_string(n + 1) + "\n  " +
             (aName + ":").append(width - aName.size(), ' ') + x.lines[n] + "\n  " +
             (bName + ":").append(width - bName.size(), ' ') + y.lines[n];
  return {};
}
