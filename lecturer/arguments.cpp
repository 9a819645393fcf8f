/*
 * Walks the command line once, left to right, writing option values straight through the caller's
 * pointers, so values read before a stop stay stored.
 */
#include "lecturer/arguments.hpp"

ArgumentsRead ReadArguments(int argc, char** argv, std::initializer_list<ValueOption> options) {
  ArgumentsRead read;
  bool onlyFiles = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view argument = argv[k];
    // One dash is not enough for an option: "-" and "-x" go to the files.
    if (onlyFiles || !argument.starts_with("--")) {
      read.files.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      onlyFiles = true;
      continue;
    }
    if (argument == "--help") {
      read.help = true;
      return read;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : options)
      if (candidate.name == argument) option = &candidate;
    if (option == nullptr) {
      // This view points into argv, which must outlive the result.
      read.unknown = argument;
      return read;
    }
    if (k + 1 == argc) {
      read.lacksValue = argument;
      return read;
    }
    *option->value = argv[++k];
    if (option->given != nullptr) *option->given = true;
  }
  return read;
}
