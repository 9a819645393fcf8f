/*
 * Holds the bytes that pass between the host and an operation: numbered argument buffers going in,
 * one JSON answer coming out. The host sizes and fills the arguments, then runs an operation,
 * which calls Answer, writes through Json and returns Finish or Refuse; the host then fetches the
 * answer's address. The buffers are static and keep their capacity between calls. The writer has
 * no state of its own, so one answer can be open at a time.
 */
#include "wasm/exports.hpp"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace {

struct Buffer {
  char* data = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;

  // Room for `needed` bytes in all; false when the memory cannot grow.
  bool Reserve(std::size_t needed) {
    if (needed <= capacity) return true;
    // Capacity doubles from 4096: a need of 10000 bytes gives 8192, then 16384.
    std::size_t grown = capacity < 4096 ? 4096 : capacity;
    while (grown < needed) grown *= 2;
    void* moved = std::realloc(data, grown);
    if (moved == nullptr) return false;
    // Assigned only after the check, since a failed realloc leaves the old block valid and still
    // owned here.
    data = static_cast<char*>(moved);
    capacity = grown;
    return true;
  }
};

Buffer Arguments[MAX_ARGUMENTS];
Buffer AnswerText;
bool AnswerFailed = false;
// Whether the next value of each open object or array is its first: one bit per depth.
std::uint64_t FirstAtDepth = 0;
int Depth = 0;

Json Writer;

// After one failed growth every later piece is dropped, so callers need not check until Finish.
void Put(std::string_view text) {
  if (AnswerFailed) return;
  if (!AnswerText.Reserve(AnswerText.size + text.size())) {
    AnswerFailed = true;
    return;
  }
  std::memcpy(AnswerText.data + AnswerText.size, text.data(), text.size());
  AnswerText.size += text.size();
}

void Open(char bracket) {
  Put({&bracket, 1});
  ++Depth;
  // The bit index must stay below 64, the width of the mask, which bounds the nesting.
  FirstAtDepth |= std::uint64_t{1} << Depth;
}

void Close(char bracket) {
  FirstAtDepth &= ~(std::uint64_t{1} << Depth);
  --Depth;
  Put({&bracket, 1});
}

// In [1,2] the first Item finds the bit set and clears it; the second finds it clear and writes
// the comma.
void Separate() {
  const std::uint64_t bit = std::uint64_t{1} << Depth;
  if ((FirstAtDepth & bit) != 0)
    FirstAtDepth &= ~bit;
  else
    Put(",");
}

}  // namespace

std::string_view Argument(unsigned i) {
  if (i >= MAX_ARGUMENTS || Arguments[i].data == nullptr) return {};
  return {Arguments[i].data, Arguments[i].size};
}

void Json::BeginObject() { Open('{'); }
void Json::EndObject() { Close('}'); }
void Json::BeginArray() { Open('['); }
void Json::EndArray() { Close(']'); }

void Json::Key(std::string_view name) {
  Separate();
  String(name);
  Put(":");
}

void Json::Item() { Separate(); }

void Json::String(std::string_view text) {
  BeginString();
  StringPart(text);
  EndString();
}

void Json::BeginString() { Put("\""); }

void Json::EndString() { Put("\""); }

void Json::StringPart(std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get escaped.
    const auto c = static_cast<unsigned char>(text[at]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    // Flushes the unescaped run before c: for a"b it writes a, then the escape, and the last Put
    // writes b.
    Put(text.substr(plain, at - plain));
    plain = at + 1;
    switch (c) {
      case '"':
        Put("\\\"");
        break;
      case '\\':
        Put("\\\\");
        break;
      case '\n':
        Put("\\n");
        break;
      case '\r':
        Put("\\r");
        break;
      default: {
        const char escaped[] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 0xF]};
        Put({escaped, sizeof escaped});
      }
    }
  }
  Put(text.substr(plain));
}

void Json::Number(std::string_view text) { Put(text); }

void Json::Integer(long long value) {
  // The longest value, the least 64-bit integer, takes 20 characters.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  Put({digits, static_cast<std::size_t>(result.ptr - digits)});
}

void Json::Bool(bool value) { Put(value ? "true" : "false"); }

Json& Answer() {
  AnswerText.size = 0;
  AnswerFailed = false;
  FirstAtDepth = 0;
  Depth = 0;
  return Writer;
}

std::size_t Finish() {
  if (AnswerFailed) {
    // Written into what the failed answer had taken, which is larger.
    constexpr std::string_view OUT_OF_MEMORY = R"({"error":"out of memory"})";
    // Capacity is 0 if even the first allocation failed; the returned size is then 0.
    if (AnswerText.capacity < OUT_OF_MEMORY.size()) return 0;
    std::memcpy(AnswerText.data, OUT_OF_MEMORY.data(), OUT_OF_MEMORY.size());
    AnswerText.size = OUT_OF_MEMORY.size();
  }
  return AnswerText.size;
}

std::size_t Refuse(std::string_view message) {
  Json& json = Answer();
  json.BeginObject();
  json.Key("error");
  json.String(message);
  json.EndObject();
  return Finish();
}

SEMINAR_EXPORT(seminar_argument) char* SeminarArgument(unsigned i, std::size_t size) {
  // An empty argument still reserves one byte, so null means failure only.
  if (i >= MAX_ARGUMENTS || !Arguments[i].Reserve(size == 0 ? 1 : size)) return nullptr;
  Arguments[i].size = size;
  return Arguments[i].data;
}

SEMINAR_EXPORT(seminar_answer) const char* SeminarAnswer() { return AnswerText.data; }
