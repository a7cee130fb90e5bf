/*
 * Sorts command-line words into positional arguments, options with values and flags, and checks
 * counts and numbers. Faults are thrown as UsageError, so callers can use the results without
 * checking them again.
 */
#include "cli/arguments.h"

#include <algorithm>
#include <charconv>

#include "cli/tool_error.h"

// An option that was not given yields nullopt, while one given as "NAME=" yields an empty string.
std::optional<std::string> Arguments::Value(std::string_view option) const {
  const auto found = values.find(option);
  if (found == values.end()) return std::nullopt;
  return found->second;
}

bool IsHelpWord(std::string_view word) { return word == "--help" || word == "-h"; }

// Scans without knowing which options take values, so a "-h" that follows such an option also
// counts as asking for help. Words after "--" do not.
bool AsksForHelp(std::span<const std::string> words) {
  for (const std::string& word : words) {
    if (word == "--") return false;
    if (IsHelpWord(word)) return true;
  }
  return false;
}

Arguments ParseArguments(std::span<const std::string> words,
                         std::initializer_list<std::string_view> valueOptions,
                         std::initializer_list<std::string_view> flagOptions) {
  const auto listed = [](std::initializer_list<std::string_view> list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  Arguments arguments;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!optionsEnded && word == "--") {
      optionsEnded = true;
      continue;
    }
    // A lone "-" and an empty word count as positional, as does everything after "--".
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      arguments.positional.push_back(word);
      continue;
    }
    // "-o=a" splits into "-o" and "a". Without '=' the position is npos, and substr returns the
    // whole word.
    const std::size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    if (listed(valueOptions, name)) {
      std::string value;
      if (equals != std::string::npos) {
        value = word.substr(equals + 1);
      } else if (i + 1 < words.size()) {
        // The next word is taken as the value even if it starts with '-', and the loop then skips
        // it.
        value = words[++i];
      } else {
        throw UsageError(name + " needs a value");
      }
      if (!arguments.values.emplace(name, value).second) throw UsageError(name + " given twice");
    } else if (IsHelpWord(name) && equals == std::string::npos) {
      arguments.flags.insert("--help");
    } else if (listed(flagOptions, name) && equals == std::string::npos) {
      arguments.flags.insert(name);
    } else {
      throw UsageError("unknown option " + word);
    }
  }
  return arguments;
}

void RequirePositional(const Arguments& arguments, std::size_t count, std::string_view names) {
  if (arguments.positional.size() < count) throw UsageError("missing " + std::string(names));
  if (arguments.positional.size() > count) {
    // Index count is the first surplus word: with count 1 and two words, positional[1] is named.
    throw UsageError("unexpected argument " + arguments.positional[count]);
  }
}

unsigned ParseNumber(std::string_view text, unsigned max, std::string_view what) {
  unsigned value = 0;
  // from_chars reads decimal digits only, without blanks or a sign, and reports overflow as an
  // error. For "12x" it stops at the 'x', so comparing end with the end of the text refuses it.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > max) {
    throw UsageError(std::string(what) + " must be a number from 0 to " + std::to_string(max) +
                     ", not \"" + std::string(text) + "\"");
  }
  return value;
}
