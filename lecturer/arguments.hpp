// The command lines of the lecturer's programs: options that each take a value (--NAME VALUE),
// --help, and files; after "--" every argument is a file, even one that starts with "--".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// An option that takes a value, and where the value goes.
struct ValueOption {
  std::string_view name;  // with its dashes: "--course"
  std::string* value;
  bool* given = nullptr;  // set to true when the option is given, if not null
};

// What ReadArguments found. The reading stops at the first of --help, an unknown option and an
// option without its value: `help`, `unknown` or `lacksValue` says which.
struct ArgumentsRead {
  bool help = false;
  std::string_view unknown;     // an option that is none of the program's
  std::string_view lacksValue;  // an option that the command line ends at
  std::vector<std::string> files;
};

// ReadArguments: argv[1] to argv[argc - 1], each option's value into its string (a later one
// replaces an earlier), the other arguments into `files` in their order.
ArgumentsRead ReadArguments(int argc, char** argv, std::initializer_list<ValueOption> options);
