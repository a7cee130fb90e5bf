/*
 * Passes fuzz input to file readers through one temporary folder and judges how the program ended.
 * InputReader walks a shrinking view of bytes it does not own, so the caller's buffer must outlive
 * it. Failed checks go to Fault, whose abort the fuzzer sees as a crash.
 */
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/temp_folder.h"

namespace {

// Installed before the first input, for the fuzzer's whole run.
const CatchProgramExit catchExit;

const TempFolder& Folder() {
  static const TempFolder folder;
  return folder;
}

}  // namespace

std::string FuzzFileName(const std::string& name) { return Folder() / name; }

std::string FuzzFile(std::span<const std::uint8_t> bytes, const std::string& name) {
  const std::string path = FuzzFileName(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails late still shows in the stream state tested
  // next.
  out.close();
  if (!out) Fault("cannot write the input file " + path);
  return path;
}

void Fault(const std::string& message) {
  std::fprintf(stderr, "FAULT: %s\n", message.c_str());
  std::abort();
}

void RequireRuntimeError(const ProgramExit& exit, std::initializer_list<std::uint16_t> allowed) {
  if (exit.runtimeErrorCode != 0 && exit.status == exit.runtimeErrorCode &&
      std::find(allowed.begin(), allowed.end(), exit.runtimeErrorCode) != allowed.end()) {
    return;
  }
  Fault("unexpected program end: status " + std::to_string(exit.status) + ", run-time error " +
        std::to_string(exit.runtimeErrorCode));
}

std::uint8_t InputReader::Byte() {
  if (rest_.empty()) return 0;
  const std::uint8_t value = rest_.front();
  rest_ = rest_.subspan(1);
  return value;
}

std::int16_t InputReader::Int16() {
  // The low byte needs its own statement because the operands of | have no fixed evaluation order;
  // bytes 0x34, 0x12 give 0x1234.
  const std::uint8_t low = Byte();
  return static_cast<std::int16_t>(low | (Byte() << 8));
}

std::span<const std::uint8_t> InputReader::Bytes(std::size_t count) {
  const std::span<const std::uint8_t> taken = rest_.first(std::min(count, rest_.size()));
  rest_ = rest_.subspan(taken.size());
  return taken;
}
