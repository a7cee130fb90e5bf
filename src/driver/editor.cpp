#include "editor.h"

Window EditorWindow;
std::uint8_t QuitButton, PreviousButton, NextButton, SaveButton, SpeedDownButton, SpeedUpButton,
    LinkDownButton, LinkUpButton;
std::uint8_t ClickedControl;

// The editing phase is not built yet.
void RunEditor() {}
void DrawTitle() {}
