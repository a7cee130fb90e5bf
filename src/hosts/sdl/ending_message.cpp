/*
 * Returns the transcript unchanged for status 0, and otherwise appends the set's name and an
 * explanation of the failure.
 */
#include "ending_message.h"

#include "hosts/common/plain_words.h"

std::string EndingMessage(std::string_view transcript, int status, std::string_view setFullName) {
  std::string message(transcript);
  if (status == 0) return message;
  if (!setFullName.empty()) message += "\n\nThe set: " + std::string(setFullName);
  const std::size_t newline = transcript.rfind('\n');
  // Only the last line is explained; a transcript without a line break is that line.
  const std::string_view lastLine =
      newline == std::string_view::npos ? transcript : transcript.substr(newline + 1);
  if (const std::string words = PlainWords(lastLine, status); !words.empty())
    message += "\n\n" + words;
  return message;
}
