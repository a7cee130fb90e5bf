#pragma once
// The host's JavaScript half (web_host.js): the canvas, the pointer events and the page around
// the editor.
#include <cstdint>

extern "C" {

// The display mode changed: 0x13 shows the canvas, any other mode takes it down.
void qep_web_video_mode(int mode);
// Draws rows of 320 RGBA pixels (the whole display) onto the canvas, only the given rectangle.
void qep_web_present(const std::uint8_t* rgba, int x, int y, int width, int height);
// A retrace has started: the page's pass count and its watch on the saved set.
void qep_web_retrace();
// Moves up to `capacity` queued pointer events into `events`, PointerEventFields ints each,
// and returns how many.
int qep_web_take_pointer_events(std::int32_t* events, int capacity);
// The editor's title text (code page 437 bytes).
void qep_web_title(const char* text, int length);
}

enum class PointerEventKind : std::int32_t { Move = 0, Press = 1, Release = 2 };
// kind, x, y, button bit, screen width, screen height; positions and sizes in device pixels of
// the element that holds the canvas.
inline constexpr int PointerEventFields = 6;
