/*
 * Turns an exit of the program's own code into a ProgramEnded exception, and a run-time error code
 * into a sentence that names the file. WithProgramCode joins the two, so the hook must be
 * installed before it is used.
 */
#include "cli/tool_error.h"

#include "platform/runtime_error.h"

void CatchProgramExits() {
  SetProgramExitHook([](int status, std::uint16_t code) { throw ProgramEnded{status, code}; });
}

std::string RuntimeErrorMessage(std::string_view name, FileUse use, std::uint16_t code) {
  const std::string file(name);
  // Only the messages for a failed open depend on use; those for read, write and memory errors are
  // fixed.
  const std::string cannot = use == FileUse::Read ? "cannot open " : "cannot write ";
  switch (code) {
    case FileNotFound:
      return cannot + file + ": file not found";
    case PathNotFound:
      return cannot + file + ": path not found";
    case TooManyOpenFiles:
      return cannot + file + ": too many open files";
    case FileAccessDenied:
      return cannot + file + ": access denied";
    case DiskReadError:
      return file + ": the file ends early";
    case DiskWriteError:
      return "cannot write " + file + ": the write failed (disk full?)";
    case HeapOverflow:
      return file + ": out of memory";
    default:
      return file + ": run-time error " + std::to_string(code);
  }
}
