#pragma once
// What the fuzz targets share. The input reaches each reader as a file, the way the program meets
// it; the program's exits (run-time errors, halts) become exceptions that end one input, and an
// exit that the reader should never take stops the fuzzer as a crash would.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>

#include "support/program_exit.h"

// Writes bytes to the named file of the fuzzer's own temporary folder; returns its full name.
std::string FuzzFile(std::span<const std::uint8_t> bytes, const std::string& name = "input");
// The full name of a file in that folder, without writing it.
std::string FuzzFileName(const std::string& name);

// Runs operation; returns the program's exit when it ended the program, nothing when it returned.
template <typename Operation>
std::optional<ProgramExit> RunToExit(Operation operation) {
  try {
    operation();
  } catch (const ProgramExit& exit) {
    return exit;
  }
  return std::nullopt;
}

// Stops the fuzzer with the message: the input showed a fault.
[[noreturn]] void Fault(const std::string& message);

// An exit that was not one of the run-time error codes allowed is a fault.
void RequireRuntimeError(const ProgramExit& exit, std::initializer_list<std::uint16_t> allowed);

// Takes values from the front of the input, little-endian; past the end every byte reads 0.
class InputReader {
public:
  explicit InputReader(std::span<const std::uint8_t> input) : rest_(input) {}

  std::uint8_t Byte();
  std::int16_t Int16();
  std::span<const std::uint8_t> Bytes(std::size_t count);  // fewer when the input ends first
  std::span<const std::uint8_t> Rest() const { return rest_; }

private:
  std::span<const std::uint8_t> rest_;
};
