#pragma once
// Every picture of a set as a PNG file of its own, with the manifest that builds the set again.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "exports/export.h"

// Every picture as stored, with a manifest from which build gives back `setBytes` (the file the
// tables were loaded from) byte for byte.
void ExportPictures(const ExportColours& colours, const std::string& folder,
                    std::string_view magic, std::span<const std::uint8_t> setBytes);
