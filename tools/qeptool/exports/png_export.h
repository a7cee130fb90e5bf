#pragma once
// Every picture of a set as a PNG file of its own, with the manifest that builds the set again.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "exports/export.h"
#include "pictures/set_codec.h"

// Every picture as stored, with a manifest from which build gives back the file the tables were
// loaded from, parsed as `set` with its trailing bytes, byte for byte.
void ExportPictures(const ExportColours& colours, const std::string& folder, const SetModel& set);
