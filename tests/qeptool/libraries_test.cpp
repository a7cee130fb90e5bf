// The image libraries are opened by the commands that read or write such files, not at start;
// one that cannot be loaded ends the command with a line that names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tool_run.h"

namespace {

// The loader's own report of every object it maps, on standard error.
constexpr std::string_view LoaderReport = "LD_DEBUG=files";

// The loader's report names an object as file=NAME followed by a space; matching the space too
// keeps a longer name with the same beginning from counting.
bool Mapped(const ToolRun& run, std::string_view soname) {
  return run.err.find("file=" + std::string(soname) + " ") != std::string::npos;
}

// The sample as a GIF, and a picture of 1,024 colours that only the quantizer takes.
void WriteInputs(const TempFolder& folder) {
  // A failed ASSERT returns from this helper only; the test that called it still goes on.
  ASSERT_EQ(RunTool(folder.path(), {"export", QEP_SAMPLE_SET, "-o", "in.gif"}).status, 0);
  std::vector<std::uint8_t> pixels;
  for (int i = 0; i < 32 * 32; ++i) {
    // Red follows the column and green the row in steps of 8, so no two pixels share a colour: i =
    // 33 gives (8, 8, 100). A set's one-byte pixels cannot tell 1,024 colours apart.
    pixels.insert(pixels.end(), {static_cast<std::uint8_t>(i % 32 * 8),
                                 static_cast<std::uint8_t>(i / 32 * 8), 100, 255});
  }
  WriteRgbaPng(folder / "many.png", 32, 32, pixels);
}

TEST(Libraries, OnlyTheCommandsThatNeedOneLoadIt) {
  TempFolder folder;
  WriteInputs(folder);
  struct Case {
    std::vector<std::string> arguments;
    bool png, quantizer;
  };
  // GIF files are read and written without either library, PNG files need libpng, and only the
  // build that has to reduce colours needs the quantizer as well.
  const Case cases[] = {
      {{"--version"}, false, false},
      {{"info", QEP_SAMPLE_SET}, false, false},
      {{"check", QEP_SAMPLE_SET}, false, false},
      {{"export", QEP_SAMPLE_SET, "-o", "out.gif"}, false, false},
      {{"export", QEP_SAMPLE_SET, "-o", "out.png"}, true, false},
      {{"build", "in.gif", "-o", "from-gif.qep"}, false, false},
      {{"build", "many.png", "-o", "from-png.qep"}, true, true},
  };
  for (const Case& c : cases) {
    const ToolRun run = RunTool(folder.path(), c.arguments, LoaderReport);
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments.back());
    EXPECT_EQ(run.status, 0) << run.err;
    // Without a report, every check below that a library is not mapped would pass for nothing;
    // libc, which the tool needs in each run, proves that there is one.
    ASSERT_TRUE(Mapped(run, "libc.so.6")) << "no report from the loader:\n" << run.err;
    EXPECT_EQ(Mapped(run, "libpng16.so.16"), c.png);
    EXPECT_EQ(Mapped(run, "libimagequant.so.0"), c.quantizer);
    // libpng itself depends on zlib, so zlib may appear together with it but not alone.
    EXPECT_FALSE(Mapped(run, "libz.so.1") && !c.png) << "zlib without libpng";
  }
}

TEST(Libraries, OneThatCannotBeLoadedEndsTheCommandNamingIt) {
  TempFolder folder;
  WriteInputs(folder);
  // An empty file already fails when the loader opens it; the other kind opens, and the failure
  // comes only when a function is looked up in it.
  enum class Stand { EmptyFile, WithoutTheFunctions };
  struct Case {
    std::string soname;
    Stand stand;
    std::vector<std::string> arguments;
    std::string output, message;
  };
  const std::string png = "reading and writing PNG files needs libpng16.so.16, which cannot be "
                          "loaded: ";
  const std::string quantizer = "reducing colours needs libimagequant.so.0, which cannot be "
                                "loaded: ";
  const Case cases[] = {
      {"libpng16.so.16", Stand::EmptyFile, {"export", QEP_SAMPLE_SET, "-o", "out.png"}, "out.png",
       png},
      {"libpng16.so.16", Stand::WithoutTheFunctions, {"export", QEP_SAMPLE_SET, "--png", "dir"},
       "dir/manifest.txt", png},
      {"libimagequant.so.0", Stand::EmptyFile, {"build", "many.png", "-o", "out.qep"}, "out.qep",
       quantizer},
      {"libimagequant.so.0", Stand::WithoutTheFunctions, {"build", "many.png", "-o", "out.qep"},
       "out.qep", quantizer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.soname + " " + c.arguments[0] + " " + c.arguments.back());
    const std::filesystem::path libraries = folder.path() / "libraries";
    // Each case needs a fresh folder: a libpng16.so.16 left by an earlier one would make the
    // builds from many.png fail on libpng instead of the quantizer.
    std::filesystem::remove_all(libraries);
    std::filesystem::create_directory(libraries);
    if (c.stand == Stand::EmptyFile) {
      WriteBytes((libraries / c.soname).string(), {});
    } else {
      std::filesystem::copy_file(QEP_STUB_LIBRARY, libraries / c.soname);
    }
    // The loader searches LD_LIBRARY_PATH before the system's own folders, so it finds the file
    // made above instead of the installed library.
    const ToolRun run = RunTool(folder.path(), c.arguments,
                                "LD_LIBRARY_PATH=" + ShellQuoted(libraries.string()));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The expected message stops where the loader's own reason begins, so only the start of the
    // line is compared.
    EXPECT_EQ(run.err.rfind("qeptool: " + c.message, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    if (c.stand == Stand::WithoutTheFunctions) {
      EXPECT_NE(run.err.find("undefined symbol"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder / c.output));
  }
}

}  // namespace
