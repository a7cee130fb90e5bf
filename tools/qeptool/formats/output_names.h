#pragma once
// What an output's name says about its format, as image tools read a name's extension.
#include <string_view>

// The format the extension names ("GIF", "PNG", "QEP set", ...), or empty for a name without an
// extension that names one (no extension, or one of the user's own).
std::string_view FormatNamedBy(std::string_view name);

// Wrong usage when `name` names a format other than `format`; `option` is what takes the name.
void RequireOutputFormat(std::string_view name, std::string_view format, std::string_view option);
