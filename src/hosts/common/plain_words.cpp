/*
 * Picks plain advice for a failed run. The program's last line is compared by its beginning with a
 * table of known messages; a run-time error report is looked up by exit status in a second table
 * instead. A line or status that neither table knows gives an empty string.
 */
#include "plain_words.h"

#include <array>

namespace {

// The match is exact, case and punctuation included, so a reworded program message silently loses
// its gloss until its start is changed here too.
struct MessageGloss {
  std::string_view start;  // how the program's line begins
  std::string_view gloss;
};

constexpr std::array MessageGlosses{
    MessageGloss{"File not found:",
                 "The file could not be opened for reading and writing. The editor needs both, "
                 "also for a set it only shows: check the name, and copy a read-only set (such as "
                 "an installed sample) to a folder of yours."},
    MessageGloss{"File in use by another program:",
                 "Another editor, or a qeptool command, is working on this set. Close it or wait "
                 "for it to finish, then open the set again."},
    MessageGloss{"Not a valid QEP file, or wrong version.",
                 "The file does not begin as a QEP picture set (QEPv3 or QEPv4): it is another "
                 "kind of file. qeptool build makes a set from GIF or PNG animations."},
    MessageGloss{"No pictures found.",
                 "The set holds no pictures, so there is nothing to show or edit."},
    MessageGloss{"qepedit: cannot open a window:",
                 "No display could be used. Start the editor from a desktop session, or use "
                 "qepedit-headless for scripts."},
};

// Keyed by number because the wording after "Runtime error " is not examined.
struct StatusGloss {
  int status;
  std::string_view gloss;
};

constexpr std::array RuntimeErrorGlosses{
    StatusGloss{2, "A file could not be found: the set, its palette, or one of the editor's own "
                   "files (gui.fnt, narrow.vsp)."},
    StatusGloss{3, "A folder on the way to a file does not exist."},
    StatusGloss{4, "Too many files are open at once: close some programs and try again."},
    StatusGloss{5, "Access was denied: the file or its folder may be read-only, or belong to "
                   "someone else. Copy the set to a folder of yours."},
    StatusGloss{100, "A file ends before its contents say it should: it may be cut short. For a "
                     "set, qeptool check FILE shows where."},
    StatusGloss{101, "A write failed: the disk may be full, or a file-size limit was reached. "
                     "The previous file is kept as it was."},
    StatusGloss{203, "There is not enough memory for the set."},
};

}  // namespace

// The first matching start wins, so an entry whose start begins another's must stand after it.
std::string PlainWords(std::string_view line, int status) {
  if (status == 0) return {};
  for (const MessageGloss& message : MessageGlosses) {
    if (line.starts_with(message.start)) return std::string(message.gloss);
  }
  // The status counts only beside such a line, since other endings share the numbers:
  // RunnerErrorStatus is 2 as well, which here would read as a missing file.
  if (line.starts_with("Runtime error ")) {
    for (const StatusGloss& error : RuntimeErrorGlosses) {
      if (error.status == status) return std::string(error.gloss);
    }
  }
  return {};
}
