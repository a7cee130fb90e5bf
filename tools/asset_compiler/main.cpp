// qep-asset-compiler font|pointer SOURCE OUTPUT
#include <cstdio>
#include <exception>
#include <fstream>
#include <string_view>

#include "compilers.h"

// Exit status is 2 for wrong usage and 1 for a source or output that fails. The bytes are compiled
// before the output is opened, so a faulty source leaves an existing output file as it was.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s font|pointer SOURCE OUTPUT\n", argv[0]);
    return 2;
  }
  const std::string_view kind = argv[1];
  try {
    std::vector<std::uint8_t> bytes;
    if (kind == "font") {
      bytes = CompileFont(argv[2]);
    } else if (kind == "pointer") {
      bytes = CompilePointer(argv[2]);
    } else {
      std::fprintf(stderr, "%s: unknown kind '%s'\n", argv[0], argv[1]);
      return 2;
    }
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a late write error shows up in the check that
    // follows.
    out.close();
    if (!out) {
      std::fprintf(stderr, "%s: cannot be written\n", argv[3]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
