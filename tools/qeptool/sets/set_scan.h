#pragma once
// A walk over a picture-set file that says where and how it goes wrong.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class Severity { Error, Warning };

struct SetProblem {
  Severity severity;
  bool stopsLoading;  // the editor does not get the set into its tables
  std::string message;
  friend bool operator==(const SetProblem&, const SetProblem&) = default;
};

struct SetScan {
  std::string magic;  // the first five bytes, or as many as there are
  std::uint16_t count = 0;
  std::vector<SetProblem> problems;  // in file order

  bool Loadable() const;
  bool HasErrors() const;
};

SetScan ScanSetFile(std::span<const std::uint8_t> bytes);
// The same scan of the set the loader has just read into the tables, from a file of fileSize
// bytes: the tables hold all it needs, so the file is not read again.
SetScan ScanLoadedSet(std::string magic, std::uint64_t fileSize);
