/*
 * Both ways out of the program first close the open files, then call the exit hook if one is set.
 * RunError goes on to write its report to standard error and the console transcript. Both tell the
 * desktop the status last, before the process ends.
 */
#include "runtime_error.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>

#include "console.h"
#include "desktop.h"
#include "open_files.h"

namespace {

ProgramExitHook exitHook = nullptr;

// The report's SSSS:OOOO: a 16-bit hash of the source file's own name (not its folder, which differs
// between checkouts) and the line number.
std::uint16_t FileNameHash(std::string_view path) {
  if (const auto slash = path.find_last_of('/'); slash != std::string_view::npos) {
    path.remove_prefix(slash + 1);
  }
  // 32-bit FNV-1a, folded to 16 bits by xoring its halves.
  std::uint32_t hash = 2166136261u;
  for (const char c : path) {
    hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to report to
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// operator new tries again whenever its handler returns, so this one must not.
void HeapExhausted() { RunError(HeapOverflow); }

}  // namespace

void RunError(std::uint16_t code, CodeLocation where) {
  // Comes before the hook, which may throw and so skip everything below.
  CloseFilesAtProgramEnd();
  if (exitHook != nullptr) exitHook(code, code);
  char report[48];
  // Even a five-digit code gives only 34 characters, so length stays below the buffer's 48.
  const int length = std::snprintf(report, sizeof report, "Runtime error %03u at %04X:%04X.\n",
                                   static_cast<unsigned>(code), FileNameHash(where.file),
                                   static_cast<unsigned>(where.line & 0xFFFF));
  const std::string_view text(report, static_cast<std::size_t>(length));
  WriteAll(STDERR_FILENO, text);
  AddToConsoleTranscript(text);
  TellDesktopProgramEnds(code);
  ::_exit(code);
}

void Halt(int status) {
  CloseFilesAtProgramEnd();
  if (exitHook != nullptr) exitHook(status, 0);
  TellDesktopProgramEnds(status);
  // Runs atexit handlers and static destructors, which RunError's _exit skips.
  std::exit(status);
}

void InstallHeapErrorHandler() { std::set_new_handler(HeapExhausted); }

void SetProgramExitHook(ProgramExitHook hook) { exitHook = hook; }
