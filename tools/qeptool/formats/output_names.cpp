/*
 * Works out a format from the extension of an output's name and refuses an output whose name
 * contradicts what is written to it. RequireOutputFormat compares with the spellings in
 * NamedFormats exactly, so a caller's format has to be one of those strings.
 */
#include "formats/output_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

#include "cli/tool_error.h"

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> NamedFormats = {{
    {".gif", "GIF"},
    {".png", "PNG"},
    {".apng", "PNG"},
    {".qep", "QEP set"},
    {".jpg", "JPEG"},
    {".jpeg", "JPEG"},
    {".bmp", "BMP"},
    {".webp", "WebP"},
    {".tif", "TIFF"},
    {".tiff", "TIFF"},
    {".gpl", "GIMP palette"},
    {".pal", "JASC palette"},
    {".act", "8-bit palette"},
    {".col", "palette"},
    {".txt", "text"},
    {".json", "JSON"},
}};

}  // namespace

std::string_view FormatNamedBy(std::string_view name) {
  const std::size_t slash = name.find_last_of('/');
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const std::size_t dot = base.find_last_of('.');
  // A dot that starts the base name marks a hidden file, not an extension, so ".gif" names no
  // format; "a.b/c" has none either, since folders are cut off first.
  if (dot == std::string_view::npos || dot == 0) return {};
  std::string extension(base.substr(dot));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto found = std::find_if(NamedFormats.begin(), NamedFormats.end(),
                                  [&](const auto& entry) { return entry.first == extension; });
  return found == NamedFormats.end() ? std::string_view{} : found->second;
}

void RequireOutputFormat(std::string_view name, std::string_view format, std::string_view option) {
  const std::string_view named = FormatNamedBy(name);
  // An unknown extension passes: "out.dat" is accepted whatever the format, while "out.PNG" for
  // "GIF" throws.
  if (named.empty() || named == format) return;
  throw UsageError(std::string(option) + " writes a " + std::string(format) + ", but " +
                   std::string(name) + " names a " + std::string(named) + " file");
}
