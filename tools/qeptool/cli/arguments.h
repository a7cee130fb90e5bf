#pragma once
// A command's arguments: positional words, options with a value ("--from 3" or "--from=3") and
// flags ("--json").
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string, std::less<>> values;
  std::set<std::string, std::less<>> flags;

  bool Has(std::string_view flag) const { return flags.contains(flag); }
  std::optional<std::string> Value(std::string_view option) const;
};

// "--help" (or "-h") is always a flag, kept as "--help". "--" ends the options: every word after
// it is positional, also one that begins with '-'. Unknown or repeated options are usage errors.
Arguments ParseArguments(std::span<const std::string> words,
                         std::initializer_list<std::string_view> valueOptions,
                         std::initializer_list<std::string_view> flagOptions);

bool IsHelpWord(std::string_view word);
// Whether a command's words ask for its help before any "--".
bool AsksForHelp(std::span<const std::string> words);

// Exactly `count` positional words, named in the message when they are missing.
void RequirePositional(const Arguments& arguments, std::size_t count, std::string_view names);

// A decimal number from 0 to max; `what` names it in the usage error.
unsigned ParseNumber(std::string_view text, unsigned max, std::string_view what);
