#pragma once
// A progress line on standard error for work over many items, shown only when standard error is
// a terminal: a file or pipe that collects the messages gets none of it.
#include <cstddef>
#include <string>
#include <string_view>

class Progress {
public:
  Progress(std::string_view command, std::string_view items, std::size_t total);
  ~Progress();  // clears the line
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Step(std::size_t done);

private:
  bool shown_;
  std::string label_;  // "qeptool: COMMAND: "
  std::string items_;
  std::size_t total_;
  std::size_t lastPercent_ = 0;
};

// A line that says what is being done, for work that cannot count its steps; cleared by the next
// message or by ClearProgressLine.
void ShowStatus(std::string_view text);

// Messages go on a line of their own: the progress line, if one is shown, is cleared first and
// drawn again by the next step.
void ClearProgressLine();
