#include "reader/report_reader.hpp"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>

namespace {

// Line numbers in this file count from 1, as the messages do.
constexpr std::size_t LINES = REPORT_LINE_COUNT;
constexpr std::size_t ROUND_TRIP_FIRST = ROUND_TRIP_FIRST_LINE + 1;
constexpr std::size_t KEPLER_HEADER = KEPLER_FIRST_LINE + 1;
constexpr std::size_t PROPAGATION_FIRST = PROPAGATION_FIRST_LINE + 1;
constexpr std::size_t CANONICAL_FIRST = CANONICAL_FIRST_LINE + 1;

constexpr std::string_view FIRST_HEADING = "  Seminar 1. Elliptic orbit";

struct Heading {
  std::size_t line;
  std::string_view text;
};

constexpr Heading HEADINGS[] = {
    {1, FIRST_HEADING},
    {2, ""},
    {3, "  from Kepler elements to DesCart coordinates"},
    {4, "  and at the same moment"},
    {5, "  from DesCart coordinates to Kepler elements"},
    {KEPLER_HEADER - 2, ""},
    {KEPLER_HEADER - 1, "to compare two methods to solve  Kepler equation"},
    {KEPLER_HEADER, "                               simple iterations          complex iterations"},
    {KEPLER_HEADER + 1,
     "  n      e         E     i                    dE     i                    dE"},
    {PROPAGATION_FIRST - 2, ""},
    {PROPAGATION_FIRST - 1, "forward and backward with time"},
    {CANONICAL_FIRST - 3, ""},
    {CANONICAL_FIRST - 2, "  a first simple try"},
    {CANONICAL_FIRST - 1, "    to make deal with canonical elements"},
};

constexpr std::string_view DELTA_HEADER =
    "   day                dx  km                dy  km                dz  km";
constexpr std::string_view SIMPLE_TERM = " one simple term is  (1/G^3)*e*sin^2i*sin(2u~+v)";
constexpr int CANONICAL_LISTS = 12;
constexpr int DAYS[DAY_OFFSET_COUNT] = {0, 1, 10, 20, 50, 100, 500};

// The shapes of the six sample orbits as the report prints them.
struct Shape {
  std::string_view a, e, i;
};
constexpr Shape SAMPLE_ORBITS[ORBIT_COUNT] = {
    {"7015.954000", "0.001000", "51.200000"},   {"9567.210000", "0.005000", "98.100000"},
    {"10205.024000", "0.020000", "47.700000"},  {"11480.652000", "0.100000", "73.400000"},
    {"12756.280000", "0.200000", "109.000000"}, {"25512.560000", "0.700000", "64.300000"},
};

// A line that the file lacks: it matches nothing.
constexpr std::string_view MISSING{"\0", 1};

// The text of a message, cut at its capacity. Out of line: a message is built in many places,
// and the module is smaller with one copy of each.
struct Text {
  char chars[ReaderFault::CAPACITY];
  std::size_t length = 0;

  [[gnu::noinline]] Text& operator<<(std::string_view part);
  Text& operator<<(char c) { return *this << std::string_view(&c, 1); }
  [[gnu::noinline]] Text& operator<<(long long n);
  Text& operator<<(std::size_t n) { return *this << static_cast<long long>(n); }
  Text& operator<<(int n) { return *this << static_cast<long long>(n); }
  std::string_view View() const { return {chars, length}; }
};

Text& Text::operator<<(std::string_view part) {
  const std::size_t taken = std::min(sizeof chars - length, part.size());
  std::copy_n(part.data(), taken, chars + length);
  length += taken;
  return *this;
}

Text& Text::operator<<(long long n) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, n);
  return *this << std::string_view(digits, static_cast<std::size_t>(result.ptr - digits));
}

// A line quoted as JSON writes it, its first 57 characters and "..." when it is longer than 60.
struct Shown {
  std::string_view line;
};

Text& operator<<(Text& text, Shown shown) {
  std::string_view line = shown.line;
  const bool cut = line.size() > 60;
  if (cut) line = line.substr(0, 57);
  text << '"';
  for (const char c : line) {
    if (c == '"' || c == '\\') {
      text << '\\' << c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static constexpr char HEX[] = "0123456789abcdef";
      text << "\\u00" << HEX[(c >> 4) & 0xF] << HEX[c & 0xF];
    } else {
      text << c;
    }
  }
  if (cut) text << "...";
  return text << '"';
}

// One item of a line: literal text, or a number right-aligned in a field of `width`
// characters, fixed point with `decimals` digits after the point or an integer (decimals -1).
// A text longer than its field is written whole, so a field is the number with as many blanks
// before it as it falls short of the width.
struct Item {
  std::string_view literal;
  int width = 0;
  int decimals = 0;
  std::string_view name;
  PrintedNumber* into = nullptr;
};

Item Literal(std::string_view text) { return {text, 0, 0, {}, nullptr}; }
Item Real(int width, int decimals, std::string_view name, PrintedNumber& into) {
  return {{}, width, decimals, name, &into};
}
Item Integer(int width, std::string_view name, PrintedNumber& into) {
  return {{}, width, -1, name, &into};
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t DigitsFrom(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

// The number at the start of `rest`: an optional minus and digits, and for a real a point and
// digits; its length, or 0 when there is none.
std::size_t NumberLength(std::string_view rest, bool real) {
  std::size_t at = rest.starts_with('-') ? 1 : 0;
  const std::size_t integer = DigitsFrom(rest, at);
  if (integer == 0) return 0;
  at += integer;
  if (!real) return at;
  if (at >= rest.size() || rest[at] != '.') return 0;
  const std::size_t fraction = DigitsFrom(rest, at + 1);
  return fraction == 0 ? 0 : at + 1 + fraction;
}

PrintedNumber NumberOf(std::string_view text, int decimals) {
  PrintedNumber number{text, 0, std::max(decimals, 0), text.starts_with('-')};
  constexpr std::int64_t LARGEST = std::numeric_limits<std::int64_t>::max();
  int digits = 0;
  for (const char c : text) {
    if (!IsDigit(c)) continue;
    if (++digits > 18) {
      number.units = LARGEST;
      break;
    }
    number.units = number.units * 10 + (c - '0');
  }
  if (number.negative) number.units = -number.units;
  return number;
}

// MatchLine: whether `line` is `items`, left to right and nothing after them; the numbers go
// where the items say.
bool MatchLine(std::string_view line, std::initializer_list<Item> items) {
  std::size_t at = 0;
  for (const Item& item : items) {
    if (item.into == nullptr) {
      if (line.substr(at, item.literal.size()) != item.literal) return false;
      at += item.literal.size();
      continue;
    }
    std::size_t blanks = 0;
    while (at + blanks < line.size() && line[at + blanks] == ' ') ++blanks;
    const std::string_view rest = line.substr(at + blanks);
    const std::size_t length = NumberLength(rest, item.decimals >= 0);
    if (length == 0) return false;
    const std::string_view text = rest.substr(0, length);
    if (item.decimals >= 0 &&
        text.size() - text.find('.') - 1 != static_cast<std::size_t>(item.decimals))
      return false;
    const auto width = static_cast<std::size_t>(item.width);
    if (blanks != (width > length ? width - length : 0)) return false;
    const std::size_t first = text.starts_with('-') ? 1 : 0;
    if (text.size() > first + 1 && text[first] == '0' && IsDigit(text[first + 1])) return false;
    *item.into = NumberOf(text, item.decimals);
    at += blanks + length;
  }
  return at == line.size();
}

// The items as a message names them: each literal quoted without its blanks, each number by
// its name.
void Describe(Text& text, std::initializer_list<Item> items) {
  bool first = true;
  for (const Item& item : items) {
    if (item.into == nullptr && item.literal.empty()) continue;
    if (!first) text << ' ';
    first = false;
    if (item.into != nullptr) {
      text << item.name;
      continue;
    }
    const std::size_t start = item.literal.find_first_not_of(' ');
    const std::size_t end = item.literal.find_last_not_of(' ');
    const std::string_view trimmed = start == std::string_view::npos
                                         ? item.literal
                                         : item.literal.substr(start, end - start + 1);
    text << '"' << trimmed << '"';
  }
}

// The lines of a file and the first wrong one found so far. Each part of the report is read
// on its own and stops at its first wrong line; of all parts the wrong line that comes first
// decides, and of two on one line the part read first.
struct Reader {
  std::array<std::string_view, LINES> lines{};
  std::size_t count = 0;  // lines there are, each with its line end
  ReaderFault* fault = nullptr;
  bool failed = false;

  std::string_view Line(std::size_t n) const {
    return n >= 1 && n <= count ? lines[n - 1] : MISSING;
  }

  [[gnu::noinline]] void Fail(std::size_t n, const Text& message) {
    if (failed && n >= fault->line) return;
    failed = true;
    fault->line = n;
    fault->length = message.length;
    std::copy_n(message.chars, message.length, fault->message);
  }

  // Line n read as `items`, for the part of the report that `what` names.
  [[gnu::noinline]] bool Read(std::size_t n, std::string_view what,
                              std::initializer_list<Item> items) {
    if (MatchLine(Line(n), items)) return true;
    Text message;
    message << "a damaged report: line " << n << " should be " << what << " (";
    Describe(message, items);
    message << "), it reads " << Shown{Line(n)};
    Fail(n, message);
    return false;
  }

  [[gnu::noinline]] bool Expect(std::size_t n, std::string_view expected, std::string_view what) {
    if (Line(n) == expected) return true;
    Text message;
    message << "a damaged report: line " << n << " should be " << what << ' ' << Shown{expected}
            << ", it reads " << Shown{Line(n)};
    Fail(n, message);
    return false;
  }

  [[gnu::noinline]] bool Check(bool condition, std::size_t n, const Text& what) {
    if (condition) return true;
    Text message;
    message << "a damaged report: line " << n << ": " << what.View();
    Fail(n, message);
    return false;
  }
};

// How much is read: the whole report, or only the fields of the draws.
enum class Depth { WHOLE, DRAWS };

bool WholeDegrees(Reader& reader, const PrintedNumber& value, std::size_t n,
                  std::string_view name) {
  // The units of a whole degree below 360 in any count of decimals.
  bool whole = !value.negative && value.text.find('.') != std::string_view::npos;
  if (whole) {
    const std::string_view integer = value.text.substr(0, value.text.find('.'));
    whole = value.text.find_first_not_of('0', integer.size() + 1) == std::string_view::npos &&
            integer.size() <= 3 && (integer.size() < 3 || integer < "360");
  }
  Text what;
  what << name << " should be a whole degree 0 to 359, it is " << value.text;
  return reader.Check(whole, n, what);
}

constexpr struct {
  char label;
  std::string_view unit;
  std::string_view name;
} ANGLE_LINES[] = {
    {'O', "  degree ascending node", "Omega"},
    {'o', "  degree argument of perigei", "omega"},
    {'M', "  degree mean anomaly", "M"},
};

// The shape and angle lines of orbit k from line n on, labels after `lead` (no blank in
// section 1, one in section 3); the mean motion in motionWidth columns with motionDecimals.
bool ReadElements(Reader& reader, Depth depth, std::size_t n, int k, std::string_view lead,
                  int motionWidth, int motionDecimals, std::string_view description,
                  ElementLines& o) {
  const Shape& shape = SAMPLE_ORBITS[k - 1];
  char labels[3][4];
  auto label = [&](int j, char letter) {
    std::string_view text(labels[j], lead.size() + 2);
    std::copy(lead.begin(), lead.end(), labels[j]);
    labels[j][lead.size()] = letter;
    labels[j][lead.size() + 1] = '=';
    return text;
  };
  if (depth == Depth::WHOLE) {
    struct {
      char letter;
      std::string_view unit, name, what, expected;
      PrintedNumber& into;
    } shapes[] = {{'a', "  km", "a", "semi-major axis", shape.a, o.a},
                  {'e', "", "e", "eccentricity", shape.e, o.e},
                  {'i', "  degree", "i", "inclination", shape.i, o.i}};
    for (std::size_t j = 0; j < 3; ++j) {
      auto& line = shapes[j];
      Text what;
      what << "the " << line.what << " of " << description;
      if (!reader.Read(n + j, what.View(),
                       {Literal(label(0, line.letter)), Real(18, 6, line.name, line.into),
                        Literal(line.unit)}))
        return false;
      Text shaped;
      shaped << description << " should have the shape of sample orbit " << k << " (" << line.name
             << ' ' << line.expected << ')';
      if (!reader.Check(line.into.text == line.expected, n + j, shaped)) return false;
    }
  }
  PrintedNumber* angles[] = {&o.node, &o.perigee, &o.anomaly};
  for (std::size_t j = 0; j < 3; ++j) {
    const auto& line = ANGLE_LINES[j];
    Text what;
    what << line.name << " of " << description;
    if (!reader.Read(n + 3 + j, what.View(),
                     {Literal(label(1, line.label)), Real(18, 6, line.name, *angles[j]),
                      Literal(line.unit)}))
      return false;
    if (depth == Depth::WHOLE && !WholeDegrees(reader, *angles[j], n + 3 + j, line.name))
      return false;
  }
  if (depth == Depth::DRAWS) return true;
  Text what;
  what << "the mean motion of " << description;
  return reader.Read(n + 6, what.View(),
                     {Literal(label(2, 'n')), Real(motionWidth, motionDecimals, "n", o.meanMotion),
                      Literal("  rev./day")});
}

void ReadRoundTrip(Reader& reader, Depth depth, ReportReading& reading) {
  for (int k = 1; k <= ORBIT_COUNT; ++k) {
    RoundTripOrbit& o = reading.roundTrip[static_cast<std::size_t>(k - 1)];
    const std::size_t n = ROUND_TRIP_FIRST + 13 * static_cast<std::size_t>(k - 1);
    Text description;
    description << "orbit " << k << " of section 1";
    if (!ReadElements(reader, depth, n, k, "", 18, 6, description.View(), o.elements)) return;
    if (depth == Depth::DRAWS) continue;
    Text position;
    position << "a position line of " << description.View();
    for (std::size_t j = 0; j < 3; ++j)
      if (!reader.Read(
              n + 7 + j, position.View(),
              {Literal("position"), Real(20, 9, "value", o.position[j]), Literal("  km "),
               Literal("     dif"), Real(22, 16, "dif", o.positionDif[j]), Literal("  km")}))
        return;
    Text velocity;
    velocity << "a velocity line of " << description.View();
    for (std::size_t j = 0; j < 3; ++j)
      if (!reader.Read(
              n + 10 + j, velocity.View(),
              {Literal("velosity"), Real(20, 9, "value", o.velocity[j]), Literal("  m/s"),
               Literal("     dif"), Real(22, 16, "dif", o.velocityDif[j]), Literal("  m/s")}))
        return;
  }
}

void ReadKepler(Reader& reader, Depth depth, ReportReading& reading) {
  for (int k = 1; k <= KEPLER_ROW_COUNT; ++k) {
    KeplerRow& row = reading.kepler[static_cast<std::size_t>(k - 1)];
    const std::size_t n = KEPLER_HEADER + 1 + static_cast<std::size_t>(k);
    Text what;
    what << "row " << k << " of the Kepler table";
    if (!reader.Read(
            n, what.View(),
            {Integer(3, "k", row.row), Real(7, 3, "e", row.e), Real(10, 4, "E", row.E),
             Integer(6, "simpleCount", row.simpleCount), Real(22, 16, "simpleError", row.dEs),
             Integer(6, "newtonCount", row.newtonCount), Real(22, 16, "newtonError", row.dEn)}))
      return;
    if (depth == Depth::DRAWS) continue;
    Text number;
    number << "the row number should be " << k << ", it is " << row.row.text;
    if (!reader.Check(row.row.units == k, n, number)) return;
    // Up to 0.010 in rows 1 to 8, 0.10 in rows 9 to 16, 0.94 in rows 17 to 25, in thousandths.
    const std::int64_t top = k <= 8 ? 10 : k <= 16 ? 100 : 940;
    const std::string_view topText = k <= 8 ? "0.01" : k <= 16 ? "0.1" : "0.94";
    Text band;
    band << "the eccentricity " << row.e.text << " lies outside 0 to " << topText;
    if (!reader.Check(row.e.units >= 0 && row.e.units <= top, n, band)) return;
    if (!WholeDegrees(reader, row.E, n, "E")) return;
    for (const PrintedNumber* count : {&row.simpleCount, &row.newtonCount}) {
      Text counted;
      counted << "an iteration count of " << count->text << " lies outside " << FEWEST_ITERATIONS
              << " to " << ITERATION_CAP;
      if (!reader.Check(count->units >= FEWEST_ITERATIONS && count->units <= ITERATION_CAP, n,
                        counted))
        return;
    }
  }
}

void ReadPropagation(Reader& reader, Depth depth, ReportReading& reading) {
  for (int k = 1; k <= ORBIT_COUNT; ++k) {
    PropagationVariant& v = reading.propagation[static_cast<std::size_t>(k - 1)];
    const std::size_t n = PROPAGATION_FIRST + 16 * static_cast<std::size_t>(k - 1);
    Text description;
    description << "variant " << k << " of section 3";
    if (depth == Depth::WHOLE) {
      Text what;
      what << "the first line of " << description.View();
      if (!reader.Read(n, what.View(), {Literal(" variant"), Integer(4, "k", v.variant)})) return;
      Text number;
      number << "the variant number should be " << k << ", it is " << v.variant.text;
      if (!reader.Check(v.variant.units == k, n, number)) return;
    }
    if (!ReadElements(reader, depth, n + 1, k, " ", 24, 12, description.View(), v.elements)) return;
    if (depth == Depth::DRAWS) continue;
    Text header;
    header << "the header of the table of " << description.View();
    if (!reader.Expect(n + 8, DELTA_HEADER, header.View())) return;
    for (std::size_t j = 0; j < DAY_OFFSET_COUNT; ++j) {
      Text what;
      what << "the row of " << DAYS[j] << " days of " << description.View();
      if (!reader.Read(n + 9 + j, what.View(),
                       {Real(6, 1, "day", v.day[j]), Real(22, 16, "dx", v.delta[j][0]),
                        Real(22, 16, "dy", v.delta[j][1]), Real(22, 16, "dz", v.delta[j][2])}))
        return;
      Text day;
      day << "the day should be " << DAYS[j] << ", it is " << v.day[j].text;
      if (!reader.Check(v.day[j].units == std::int64_t{DAYS[j]} * 10, n + 9 + j, day)) return;
    }
  }
}

// A cursor over one line for the hand-written patterns of section 4.
struct Cursor {
  std::string_view line;
  std::size_t at = 0;

  bool Take(std::string_view text) {
    if (line.substr(at, text.size()) != text) return false;
    at += text.size();
    return true;
  }
  bool TakeOneOf(std::string_view set) {
    if (at >= line.size() || set.find(line[at]) == std::string_view::npos) return false;
    ++at;
    return true;
  }
  std::size_t TakeDigits() {
    const std::size_t count = DigitsFrom(line, at);
    at += count;
    return count;
  }
  // An optional minus and at least one digit.
  bool TakeInteger() {
    Take("-");
    return TakeDigits() > 0;
  }
  bool AtEnd() const { return at == line.size(); }
};

// A term line: blanks, the coefficient with 4 decimals, powers " * X^{k}" of L, G, H, e and s,
// each once at most and in that order, then " * sin[...]" or " * cos[...]" of a sum of
// multiples "+(m)*x" of angles, each once at most and in alphabetical order. So a line has
// at most five powers and a few multiples: a line of a million of them is no term.
bool IsTermLine(std::string_view line) {
  constexpr std::string_view POWERS = "LGHes";
  Cursor c{line};
  if (!c.Take(" ")) return false;
  while (c.Take(" ")) {
  }
  if (!c.TakeInteger() || !c.Take(".") || c.TakeDigits() != 4) return false;
  std::size_t nextPower = 0;
  for (;;) {
    if (!c.Take(" * ")) return false;
    const std::size_t power =
        c.at < line.size() ? POWERS.find(line[c.at], nextPower) : std::string_view::npos;
    if (power != std::string_view::npos && line.substr(c.at + 1, 2) == "^{") {
      c.at += 3;
      if (!c.TakeInteger() || !c.Take("}")) return false;
      nextPower = power + 1;
      continue;
    }
    if (!c.Take("sin[") && !c.Take("cos[")) return false;
    break;
  }
  char nextAngle = 'a';
  while (!c.Take("]")) {
    if (!c.TakeOneOf("+-") || !c.Take("(") || !c.TakeInteger() || !c.Take(")*")) return false;
    if (c.at >= line.size() || line[c.at] < nextAngle || line[c.at] > 'z') return false;
    nextAngle = static_cast<char>(line[c.at++] + 1);
  }
  return c.AtEnd();
}

// A list header, " for dv/dL , 2 terms" or " to L  there are  5 terms": the count of its
// terms (saturated), and whether it is one.
bool IsListHeader(std::string_view line, std::uint64_t& count, std::string_view& countText) {
  Cursor c{line};
  std::size_t digitsAt = 0;
  bool form = false;
  if (c.Take(" for d")) {
    form = c.TakeOneOf("vE") && c.Take("/d") && c.TakeOneOf("LGl") && c.Take(" , ");
    digitsAt = c.at;
    form = form && c.TakeDigits() > 0 && c.Take(" term");
    if (form) c.Take("s");
  } else if (c.Take(" to ")) {
    form = c.TakeOneOf("LGHlgh") && c.Take("  there are  ");
    digitsAt = c.at;
    form = form && c.TakeDigits() > 0 && c.Take(" terms");
  }
  if (!form || !c.AtEnd()) return false;
  countText = line.substr(digitsAt, DigitsFrom(line, digitsAt));
  // Written as a number is, without leading zeros.
  const std::size_t significant = countText.find_first_not_of('0');
  countText = significant == std::string_view::npos ? countText.substr(countText.size() - 1)
                                                    : countText.substr(significant);
  count = 0;
  for (const char digit : countText)
    count = count > 1'000'000'000'000 ? count : count * 10 + static_cast<unsigned>(digit - '0');
  return true;
}

// Section 4 is algebra: lists of terms under their headers, each header's count the number of
// term lines that follow it.
void ReadCanonical(Reader& reader) {
  const std::size_t last = LINES;
  int lists = 0;
  for (std::size_t n = CANONICAL_FIRST; n <= last;) {
    const std::string_view line = reader.Line(n);
    if (line == SIMPLE_TERM) {
      ++n;
      continue;
    }
    std::uint64_t count = 0;
    std::string_view countText;
    Text header;
    header << "a header of a list of terms should stand here, it reads " << Shown{line};
    if (!reader.Check(IsListHeader(line, count, countText), n, header)) return;
    for (std::uint64_t j = 1; j <= count; ++j) {
      Text promise;
      promise << "the list promises " << countText << " terms, the report ends first";
      if (!reader.Check(n + j <= last, n, promise)) return;
      Text term;
      term << "a term should stand here, it reads " << Shown{reader.Line(n + j)};
      if (!reader.Check(IsTermLine(reader.Line(n + j)), n + j, term)) return;
    }
    ++lists;
    n += count + 1;
  }
  Text held;
  held << "section 4 should hold " << CANONICAL_LISTS << " lists of terms, it holds " << lists;
  reader.Check(lists == CANONICAL_LISTS, last, held);
}

void SetFault(ReaderFault& fault, std::size_t line, const Text& message) {
  fault.line = line;
  fault.length = message.length;
  std::copy_n(message.chars, message.length, fault.message);
}

// The lines of `bytes`: CR LF as the program writes them, or LF alone (an editor or a
// transfer may have changed them), the same in the whole file; only printable 7-bit
// characters between the line ends. `unended` is the text after the last line end.
bool SplitLines(std::string_view bytes, Reader& reader, ReportReading& reading,
                std::string_view& unended, ReaderFault& fault) {
  Text message;
  if (bytes.empty()) {
    SetFault(fault, 0, message << "not a report: the file is empty");
    return false;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == '\n' || byte == '\r' || (byte >= 0x20 && byte < 0x7F)) continue;
    static constexpr char HEX[] = "0123456789ABCDEF";
    message << "not a report: byte " << at + 1 << " (0x" << HEX[byte >> 4] << HEX[byte & 0xF]
            << ") is not printable 7-bit text";
    SetFault(fault, 0, message);
    return false;
  }
  const bool hasLf = bytes.find('\n') != std::string_view::npos;
  const bool crLf = bytes.find("\r\n") != std::string_view::npos || !hasLf;
  // CR alone ends the lines (the text of an old Mac editor); a CR that ends the file is the
  // line end of a report cut before its LF.
  const std::size_t cr = bytes.find('\r');
  if (!hasLf && cr != std::string_view::npos && cr + 1 < bytes.size()) {
    if (!FIRST_HEADING.starts_with(bytes.substr(0, cr)) || cr == 0) {
      SetFault(
          fault, 1,
          message << "not a report: it does not begin with the heading " << Shown{FIRST_HEADING});
    } else {
      SetFault(fault, 0,
               message << "a damaged report: its lines end with CR alone, a report's with CR LF");
    }
    return false;
  }
  const std::string_view end = crLf ? "\r\n" : "\n";
  std::size_t start = 0;
  std::size_t count = 0;
  for (std::size_t found; (found = bytes.find(end, start)) != std::string_view::npos;
       start = found + end.size(), ++count) {
    const std::string_view line = bytes.substr(start, found - start);
    if (line.find_first_of("\r\n") != std::string_view::npos) {
      message << "a damaged report: line " << count + 1
              << " has a stray line end (the file mixes CR LF and LF)";
      SetFault(fault, count + 1, message);
      return false;
    }
    if (count < LINES) reader.lines[count] = line;
  }
  unended = bytes.substr(start);
  reader.count = count;
  reading.lfLineEnds = !crLf;
  return true;
}

// The file as a whole: its lines, its beginning and its length.
bool ReadFile(std::string_view bytes, Reader& reader, ReportReading& reading,
              std::string_view& unended, ReaderFault& fault) {
  if (!SplitLines(bytes, reader, reading, unended, fault)) return false;
  // A CR at the end of the file stands before a line end that was cut off.
  std::string_view first = reader.count > 0 ? reader.lines[0] : unended;
  if (reader.count == 0 && first.ends_with('\r')) first.remove_suffix(1);
  Text message;
  if (!FIRST_HEADING.starts_with(first) || first.empty()) {
    SetFault(
        fault, 1,
        message << "not a report: it does not begin with the heading " << Shown{FIRST_HEADING});
    return false;
  }
  if (reader.count > LINES || (reader.count == LINES && !unended.empty())) {
    SetFault(fault, LINES + 1,
             message << "a damaged report: it goes on after line " << LINES << ", its last");
    return false;
  }
  return true;
}

void Truncated(std::size_t count, std::string_view unended, ReaderFault& fault) {
  Text message;
  message << "a truncated report: line ";
  if (unended.ends_with('\r'))
    message << count + 1 << " is cut off between its CR and its LF";
  else if (!unended.empty())
    message << count + 1 << " is cut off (it has no line end)";
  else
    message << count << " is its last";
  message << ", a whole report has " << LINES << " lines";
  SetFault(fault, count + 1, message);
}

bool Read(std::string_view bytes, Depth depth, ReportReading& reading, ReaderFault& fault) {
  fault = ReaderFault{};
  Reader reader;
  std::string_view unended;
  if (!ReadFile(bytes, reader, reading, unended, fault)) return false;
  ReaderFault found;
  reader.fault = &found;
  if (depth == Depth::WHOLE)
    for (const Heading& heading : HEADINGS)
      reader.Expect(heading.line, heading.text,
                    heading.text.empty() ? "an empty line" : "the heading");
  ReadRoundTrip(reader, depth, reading);
  ReadKepler(reader, depth, reading);
  ReadPropagation(reader, depth, reading);
  if (depth == Depth::WHOLE) ReadCanonical(reader);
  if (reader.failed) {
    // When the first wrong line is one that the file lacks, every line there is was right.
    if (found.line > reader.count)
      Truncated(reader.count, unended, fault);
    else
      fault = found;
    return false;
  }
  if (reader.count < LINES) {
    Truncated(reader.count, unended, fault);
    return false;
  }
  reading.lines = reader.lines;
  return true;
}

}  // namespace

bool ReadReport(std::string_view bytes, ReportReading& reading, ReaderFault& fault) {
  return Read(bytes, Depth::WHOLE, reading, fault);
}

bool ReadDraws(std::string_view bytes, ReportReading& reading, ReaderFault& fault) {
  return Read(bytes, Depth::DRAWS, reading, fault);
}

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// The heading that line n is, without its blanks.
std::string_view HeadingKey(std::size_t n) {
  for (const Heading& heading : HEADINGS)
    if (heading.line == n) return Trimmed(heading.text);
  return {};
}

// The labels of an orbit's element lines, as the guide names them.
constexpr std::string_view ELEMENT_KEYS[7] = {"a=", "e=", "i=", "O=", "o=", "M=", "n="};
constexpr std::string_view AXES = "xyz";

}  // namespace

LineDescription DescribeLine(const ReportReading& reading, std::size_t n) {
  LineDescription d;
  Text part;
  const auto keys = [&d](std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) d.keys[d.keyCount++] = name;
  };
  const auto in = [&d](int section) { d.section = section; };
  const std::string_view line = n >= 1 && n <= LINES ? reading.lines[n - 1] : std::string_view{};
  constexpr std::size_t ORBIT_LINES = 13;
  constexpr std::size_t VARIANT_LINES = 16;
  const std::size_t keplerRows = KEPLER_HEADER + 2 + KEPLER_ROW_COUNT;
  if (Trimmed(line).empty()) {
    part << "an empty line";
  } else if (n < ROUND_TRIP_FIRST - 3) {
    part << "the title";
    keys({HeadingKey(1)});
  } else if (n < ROUND_TRIP_FIRST) {
    in(1);
    part << "the heading";
    keys({HeadingKey(ROUND_TRIP_FIRST - 3)});
  } else if (n < ROUND_TRIP_FIRST + ORBIT_LINES * ORBIT_COUNT) {
    in(1);
    const std::size_t k = (n - ROUND_TRIP_FIRST) / ORBIT_LINES + 1;
    const std::size_t j = (n - ROUND_TRIP_FIRST) % ORBIT_LINES;
    part << "orbit " << k;
    if (j < 7) {
      keys({ELEMENT_KEYS[j]});
    } else {
      part << " (" << AXES[(j - 7) % 3] << ')';
      keys({j < 10 ? "position" : "velosity"});
    }
  } else if (n < KEPLER_HEADER) {
    in(2);
    part << "the heading";
    keys({HeadingKey(KEPLER_HEADER - 1)});
  } else if (n < keplerRows) {
    in(2);
    if (n == KEPLER_HEADER) {
      part << "the header";
      keys({"simple iterations"});
    } else {
      if (n == KEPLER_HEADER + 1)
        part << "the header";
      else
        part << "row " << n - KEPLER_HEADER - 1;
      keys({"n", "e", "E", "i", "dE"});
    }
  } else if (n < PROPAGATION_FIRST) {
    in(3);
    part << "the heading";
    keys({HeadingKey(PROPAGATION_FIRST - 1)});
  } else if (n < PROPAGATION_FIRST + VARIANT_LINES * ORBIT_COUNT) {
    in(3);
    const std::size_t k = (n - PROPAGATION_FIRST) / VARIANT_LINES + 1;
    const std::size_t j = (n - PROPAGATION_FIRST) % VARIANT_LINES;
    part << "variant " << k;
    if (j == 0) {
      keys({"variant"});
    } else if (j < 8) {
      keys({ELEMENT_KEYS[j - 1]});
    } else {
      if (j == 8)
        part << ", the header";
      else
        part << ", " << DAYS[j - 9] << " days";
      keys({"day", "dx, dy, dz"});
    }
  } else if (n < CANONICAL_FIRST) {
    in(4);
    part << "the heading";
    keys({HeadingKey(CANONICAL_FIRST - 2)});
  } else {
    // Section 4 as the reader took it: a list's header, the simple term or a term.
    in(4);
    if (line.starts_with(" for d")) {
      part << "the table of " << line.substr(5, 5);
      keys({"for dv/dL , N terms"});
    } else if (line == SIMPLE_TERM) {
      part << "the simple term";
      keys({"one simple term is"});
    } else if (line.starts_with(" to ")) {
      part << "the derivative by " << line.substr(4, 1);
      keys({"to L  there are  N terms"});
    } else {
      part << "a term";
      keys({"a term"});
    }
  }
  d.partLength = std::min(part.length, sizeof d.part);
  std::copy_n(part.chars, d.partLength, d.part);
  return d;
}

bool ReadSection(NumericSection section, std::string_view text, ReportReading& reading,
                 ReaderFault& fault) {
  fault = ReaderFault{};
  Reader reader;
  std::string_view unended;
  std::size_t first = 0;
  std::size_t count = 0;
  switch (section) {
    case NumericSection::ROUND_TRIP:
      first = ROUND_TRIP_FIRST;
      count = ROUND_TRIP_LINE_COUNT;
      break;
    case NumericSection::KEPLER:
      first = KEPLER_HEADER;
      count = KEPLER_LINE_COUNT;
      break;
    case NumericSection::PROPAGATION:
      first = PROPAGATION_FIRST;
      count = PROPAGATION_LINE_COUNT;
      break;
  }
  // The section's lines at their places in a report whose other lines are missing.
  Reader own;
  if (!SplitLines(text, own, reading, unended, fault)) return false;
  Text message;
  if (!unended.empty() || own.count != count) {
    message << "the section has " << own.count << " whole lines, not " << count;
    SetFault(fault, 0, message);
    return false;
  }
  reader.count = LINES;
  std::fill(reader.lines.begin(), reader.lines.end(), MISSING);
  std::copy_n(own.lines.begin(), count, reader.lines.begin() + static_cast<long>(first - 1));
  ReaderFault found;
  reader.fault = &found;
  switch (section) {
    case NumericSection::ROUND_TRIP:
      ReadRoundTrip(reader, Depth::WHOLE, reading);
      break;
    case NumericSection::KEPLER:
      reader.Expect(KEPLER_HEADER, HEADINGS[7].text, "the heading");
      reader.Expect(KEPLER_HEADER + 1, HEADINGS[8].text, "the heading");
      ReadKepler(reader, Depth::WHOLE, reading);
      break;
    case NumericSection::PROPAGATION:
      ReadPropagation(reader, Depth::WHOLE, reading);
      break;
  }
  reading.lines = reader.lines;
  if (reader.failed) fault = found;
  return !reader.failed;
}
