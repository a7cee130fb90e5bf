#pragma once
// The image libraries are opened when a command first reads or writes such a file, so that the
// other commands start without loading and relocating them (and zlib and libm beneath libpng).
#include <string>

// One library by its versioned name; `use` says what needs it ("reading GIF files"), for the
// message of the ToolError thrown when it cannot be loaded or lacks a function.
class LibraryLoader {
public:
  LibraryLoader(const char* soname, const char* use);

  template <typename Function>
  void Get(Function& function, const char* name) const {
    function = reinterpret_cast<Function>(Address(name));
  }

private:
  void* Address(const char* name) const;
  [[noreturn]] void Fail(const std::string& reason) const;

  const char* soname_;
  const char* use_;
  void* library_;
};
