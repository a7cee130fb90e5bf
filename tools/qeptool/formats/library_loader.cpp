/*
 * Opens a shared library on construction and looks up its functions by name; failure of either
 * throws a ToolError.
 */
#include "formats/library_loader.h"

#include "cli/tool_error.h"
#include "platform/shared_library.h"

// Both pointers are kept, not copied: the strings must outlive the loader.
LibraryLoader::LibraryLoader(const char* soname, const char* use) : soname_(soname), use_(use) {
  std::string error;
  library_ = OpenSharedLibrary(soname, error);
  if (library_ == nullptr) Fail(error);
}

void* LibraryLoader::Address(const char* name) const {
  std::string error;
  void* address = SharedLibrarySymbol(library_, name, error);
  if (address == nullptr) Fail(error);
  return address;
}

void LibraryLoader::Fail(const std::string& reason) const {
  throw ToolError{std::string(use_) + " needs " + soname_ + ", which cannot be loaded: " + reason};
}
