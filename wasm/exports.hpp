// The module's exports: one WebAssembly function per operation, the same convention for each.
//
//   seminar_argument(i, size) -> pointer   room for argument i (0 to 7) of `size` bytes in the
//                                          module's memory; the caller copies the bytes there
//                                          (0 when the module has no room)
//   seminar_OPERATION(count) -> size       runs the operation on arguments 0 to count - 1 and
//                                          writes its answer, `size` bytes of JSON (UTF-8)
//   seminar_answer() -> pointer            where the last answer stands
//
// Arguments are bytes (a file's, or a text); each answer is one JSON object, {"error": ...} for
// arguments that the operation refuses. Nothing else is kept from one call to the next.
// docs/web.md has the convention and each operation, web/src/module.js the caller's side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#define SEMINAR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

inline constexpr unsigned MAX_ARGUMENTS = 8;

// Argument: argument i as the caller placed it (empty when it placed none).
std::string_view Argument(unsigned i);

// The answer, written as JSON. Each Begin and End writes its bracket; Key writes the comma
// before a member that is not the first, then the quoted name and the colon; a value in an
// array takes its comma from Item.
struct Json {
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view name);
  void Item();
  void String(std::string_view text);
  // A string written in parts: its quote, each part escaped, its closing quote.
  void BeginString();
  void StringPart(std::string_view text);
  void EndString();
  // A number as its text, which must be a JSON number (the report's fixed point is).
  void Number(std::string_view text);
  void Integer(long long value);
  void Bool(bool value);
};

// Answer: starts the answer of an operation anew.
Json& Answer();

// Finish: the size of the answer, for the operation to return; an answer that the module had
// no room for is {"error":"out of memory"}.
std::size_t Finish();

// Refuse: the answer {"error": message}, finished.
std::size_t Refuse(std::string_view message);
