#pragma once
// Shared libraries opened by their versioned names when first needed, not at start: a run that
// never needs one never pays for loading and relocating it.
#include <string>

// The library's handle, or nullptr with `error` set to the loader's reason. An opened library
// stays for the rest of the process.
void* OpenSharedLibrary(const char* soname, std::string& error);

// The address of `symbol` in the library, or nullptr with `error` set to the loader's reason.
void* SharedLibrarySymbol(void* library, const char* symbol, std::string& error);
