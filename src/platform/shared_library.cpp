#include "shared_library.h"

#include <dlfcn.h>

namespace {

std::string LoaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown error";
}

}  // namespace

void* OpenSharedLibrary(const char* soname, std::string& error) {
  // Local: the library's symbols stay out of the way of any other copy the process may have.
  void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) error = LoaderError();
  return library;
}

void* SharedLibrarySymbol(void* library, const char* symbol, std::string& error) {
  dlerror();
  void* address = dlsym(library, symbol);
  if (address == nullptr) error = LoaderError();
  return address;
}
