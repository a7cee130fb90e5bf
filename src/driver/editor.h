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

// The stages of RunEditor, for benchmarks and tests that drive them one by one.
void SetUpEditor();        // graphics mode, palette, interface colours, pointer, font
void BuildEditorScreen();  // the window, its buttons, the furniture, the title, the pointer
void DrawEditorPass();     // the drawing of one pass, up to the wait for the retrace
