// The reader's export: a report file's bytes in, what the page shows of it out.
#include "reader/report_reader.hpp"
#include "wasm/exports.hpp"

namespace {

// The numbers as JSON numbers, or with `texts` as the strings the report prints (a table
// shows 0.001000, not 0.001).
void Numbers(Json& json, std::string_view name, const std::array<PrintedNumber, 3>& numbers,
             bool texts = false) {
  json.Key(name);
  json.BeginArray();
  for (const PrintedNumber& number : numbers) {
    json.Item();
    if (texts)
      json.String(number.text);
    else
      json.Number(number.text);
  }
  json.EndArray();
}

void Elements(Json& json, const ElementLines& o) {
  const struct {
    std::string_view name;
    const PrintedNumber& number;
  } members[] = {{"a", o.a},           {"e", o.e},       {"i", o.i},         {"Omega", o.node},
                 {"omega", o.perigee}, {"M", o.anomaly}, {"n", o.meanMotion}};
  for (const auto& member : members) {
    json.Key(member.name);
    json.Number(member.number.text);
  }
  json.Key("aText");
  json.String(o.a.text);
  json.Key("eText");
  json.String(o.e.text);
  json.Key("iText");
  json.String(o.i.text);
}

void Orbits(Json& json, const ReportReading& reading) {
  json.Key("orbits");
  json.BeginArray();
  for (const RoundTripOrbit& orbit : reading.roundTrip) {
    json.Item();
    json.BeginObject();
    Elements(json, orbit.elements);
    Numbers(json, "position", orbit.position);
    Numbers(json, "positionText", orbit.position, true);
    Numbers(json, "positionDif", orbit.positionDif);
    Numbers(json, "velocity", orbit.velocity);
    Numbers(json, "velocityDif", orbit.velocityDif);
    json.EndObject();
  }
  json.EndArray();
}

void Kepler(Json& json, const ReportReading& reading) {
  json.Key("kepler");
  json.BeginArray();
  for (const KeplerRow& row : reading.kepler) {
    json.Item();
    json.BeginObject();
    const struct {
      std::string_view name;
      const PrintedNumber& number;
    } members[] = {{"k", row.row},
                   {"e", row.e},
                   {"E", row.E},
                   {"simpleCount", row.simpleCount},
                   {"simpleError", row.dEs},
                   {"newtonCount", row.newtonCount},
                   {"newtonError", row.dEn}};
    for (const auto& member : members) {
      json.Key(member.name);
      json.Number(member.number.text);
    }
    json.Key("simpleErrorText");
    json.String(row.dEs.text);
    json.Key("newtonErrorText");
    json.String(row.dEn.text);
    json.EndObject();
  }
  json.EndArray();
}

void Variants(Json& json, const ReportReading& reading) {
  json.Key("variants");
  json.BeginArray();
  for (const PropagationVariant& variant : reading.propagation) {
    json.Item();
    json.BeginObject();
    Elements(json, variant.elements);
    json.Key("rows");
    json.BeginArray();
    for (std::size_t j = 0; j < DAY_OFFSET_COUNT; ++j) {
      json.Item();
      json.BeginObject();
      const std::string_view names[] = {"dx", "dy", "dz"};
      const std::string_view texts[] = {"dxText", "dyText", "dzText"};
      json.Key("day");
      json.Number(variant.day[j].text.substr(0, variant.day[j].text.find('.')));
      for (std::size_t c = 0; c < 3; ++c) {
        json.Key(names[c]);
        json.Number(variant.delta[j][c].text);
        json.Key(texts[c]);
        json.String(variant.delta[j][c].text);
      }
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

// The report's lines, each ended by LF.
void LfText(Json& json, const ReportReading& reading) {
  json.Key("text");
  json.BeginString();
  for (const std::string_view line : reading.lines) {
    json.StringPart(line);
    json.StringPart("\n");
  }
  json.EndString();
}

// What each line is (DescribeLine): {"section", "part", "keys"}, in the report's order.
void Lines(Json& json, const ReportReading& reading) {
  json.Key("lines");
  json.BeginArray();
  for (std::size_t n = 1; n <= REPORT_LINE_COUNT; ++n) {
    const LineDescription d = DescribeLine(reading, n);
    json.Item();
    json.BeginObject();
    json.Key("section");
    json.Integer(d.section);
    json.Key("part");
    json.String(d.Part());
    json.Key("keys");
    json.BeginArray();
    for (std::size_t k = 0; k < d.keyCount; ++k) {
      json.Item();
      json.String(d.keys[k]);
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

// seminar_read_report: argument 0 is a file's bytes. The answer is what the page shows and
// draws of it: {"orbits": [...], "kepler": [...], "variants": [...], "text": the report with LF
// line ends, "lines": what each line is, "iterationCap": the most iterations a solver counts,
// "lineEnds": "CRLF" or "LF"}, or {"error": the reader's message, "line": the line it names, 0
// for the whole file}.
SEMINAR_EXPORT(seminar_read_report) std::size_t SeminarReadReport(unsigned count) {
  if (count != 1) return Refuse("seminar_read_report takes one argument, the file's bytes");
  ReportReading reading;
  ReaderFault fault;
  const bool whole = ReadReport(Argument(0), reading, fault);
  Json& json = Answer();
  json.BeginObject();
  if (!whole) {
    json.Key("error");
    json.String(fault.Message());
    json.Key("line");
    json.Integer(static_cast<long long>(fault.line));
    json.EndObject();
    return Finish();
  }
  Orbits(json, reading);
  Kepler(json, reading);
  Variants(json, reading);
  LfText(json, reading);
  Lines(json, reading);
  json.Key("iterationCap");
  json.Integer(ITERATION_CAP);
  json.Key("lineEnds");
  json.String(reading.lfLineEnds ? "LF" : "CRLF");
  json.EndObject();
  return Finish();
}
