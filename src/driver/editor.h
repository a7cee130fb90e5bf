#pragma once
// The editing phase: the editor screen and its main loop.
#include <cstdint>

#include "widgets/window.h"

extern Window EditorWindow;
extern std::uint8_t QuitButton, PreviousButton, NextButton, SaveButton, SpeedDownButton,
    SpeedUpButton, LinkDownButton, LinkUpButton;
extern std::uint8_t ClickedControl;

void RunEditor();
void DrawTitle();
