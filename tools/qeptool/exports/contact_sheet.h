#pragma once
// Every picture of a set on one PNG, each with its position.
#include <string>

#include "exports/export.h"

void ExportContactSheet(const ExportColours& colours, const std::string& output);
