#pragma once
// Image files of formats qeptool does not read, told by their signatures, so that they are not
// taken for manifests.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// One line naming the format and how to convert the file, or nothing for any other bytes.
std::optional<std::string> ForeignImageAdvice(std::span<const std::uint8_t> bytes,
                                              const std::string& name);
