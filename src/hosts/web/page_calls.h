#pragma once
// The host's JavaScript half (web_host.js): the canvas, the pointer and key events and the page around
// the editor.
#include <cstdint>

extern "C" {

// The display mode changed: 0x13 shows the canvas, any other mode takes it down.
void qep_web_video_mode(int mode);
// The size in device pixels that the picture has on the page now.
void qep_web_picture_size(int* width, int* height);
// Shows the picture, `width` x `height` canvas pixels (RGBA bytes), redrawing only the given
// rectangle of it; a size that differs from the canvas's makes the canvas anew.
void qep_web_present(const std::uint32_t* pixels, int width, int height, int x, int y,
                     int rectWidth, int rectHeight);
// A retrace has started: the page's pass count and its watch on the saved set.
void qep_web_retrace();
// Moves up to `capacity` queued pointer events into `events`, PointerEventFields ints each,
// and returns how many.
int qep_web_take_pointer_events(std::int32_t* events, int capacity);
// Moves the name of the next key pressed on the canvas (key_names.h) into `name`, at most
// `capacity` bytes with its terminating zero, and returns its length; 0 when none is waiting.
int qep_web_take_key(char* name, int capacity);
// The editor's title text (code page 437 bytes).
void qep_web_title(const char* text, int length);
}

enum class PointerEventKind : std::int32_t { Move = 0, Press = 1, Release = 2 };
// kind, x, y, button bit, screen width, screen height; positions and sizes in device pixels of
// the element that holds the canvas.
inline constexpr int PointerEventFields = 6;
