#pragma once
// A set dropped on the window opens in an editor of its own (the program cannot change sets
// while it runs), started as the desktop's launcher starts one: in the set's folder, with the
// bare names, the palette of the same name added when there is one.
#include <string>
#include <string_view>
#include <vector>

struct EditorStart {
  std::string folder;
  std::vector<std::string> parameters;
  friend bool operator==(const EditorStart&, const EditorStart&) = default;
};

// The palette's bare name beside the set: walk.qep gives walk.col, walk gives walk.col.
std::string PaletteBeside(std::string_view setName);
// Where and with what a dropped file opens; `withPalette` when PaletteBeside exists there.
EditorStart DroppedSetStart(std::string_view path, bool withPalette);

// Starts this program on the dropped file, as a process that is no child of this one.
void OpenDroppedSet(const std::string& path);
