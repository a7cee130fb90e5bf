/*
 * Checks how a dropped file's path becomes a start folder and bare file names, with the palette's
 * name added on request.
 */
#include "hosts/sdl/dropped_set.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Only the last extension gives way to .col, a name without one gains it, and a path without a
// folder starts in ".".
TEST(DroppedSet, OpensInTheSetsFolderByTheBareNames) {
  const struct {
    std::string_view path;
    bool withPalette;
    EditorStart start;
  } cases[] = {
      {"/home/u/level one/walkin.qep", true, {"/home/u/level one", {"walkin.qep", "walkin.col"}}},
      {"/home/u/level one/walkin.qep", false, {"/home/u/level one", {"walkin.qep"}}},
      {"/walk", true, {"/", {"walk", "walk.col"}}},
      {"a.b/walk.set.qep", true, {"a.b", {"walk.set.qep", "walk.set.col"}}},
      {"walk.qep", false, {".", {"walk.qep"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(DroppedSetStart(c.path, c.withPalette), c.start);
  }
}

}  // namespace
