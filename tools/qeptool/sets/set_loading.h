#pragma once
// A set file read once and parsed by the set codec; for the commands that run the editor's code
// on it, its pictures in the program's tables.
#include <cstddef>
#include <string>

#include "pictures/set_codec.h"

// How much of the file a command needs.
enum class SetReading {
  Whole,         // the trailing bytes too, which export keeps
  Records,       // the header and the records; trailing bytes counted from the size only
  FirstPicture,  // the header and the first record
};

struct SetFile {
  SetBytes read;     // what was read; the parse's views point into it
  ParsedSet parsed;  // the parse of what was read
};

// Reads `name` ("-": the standard input, which is read to its end unless only the first picture
// is asked for) once and parses it.
SetFile ReadSet(const std::string& name, SetReading reading = SetReading::Records);

// For a command that needs the set: one the editor would not load is refused with the reason,
// and the records go into the program's tables, which keep the bytes read (the trailing bytes'
// view among them). Returns the parse, its records in the tables and not kept.
ParsedSet LoadSet(const std::string& name, SetReading reading = SetReading::Records);

// The problems of a loaded set (those the editor tolerates, and broken links) on standard error.
void ReportProblems(const std::string& name, const ParsedSet& parsed);
