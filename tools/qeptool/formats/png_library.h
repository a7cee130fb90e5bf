#pragma once
// The libpng functions qeptool calls, from libpng16.so.16 opened on first use. png.h still gives
// the types and constants; its functions are called only through this table.
#include <png.h>

#include <csetjmp>

struct PngLibrary {
  decltype(&png_create_read_struct) create_read_struct;
  decltype(&png_create_write_struct) create_write_struct;
  decltype(&png_create_info_struct) create_info_struct;
  decltype(&png_destroy_read_struct) destroy_read_struct;
  decltype(&png_destroy_write_struct) destroy_write_struct;
  decltype(&png_set_longjmp_fn) set_longjmp_fn;
  decltype(&png_longjmp) longjmp;
  decltype(&png_error) error;
  decltype(&png_get_error_ptr) get_error_ptr;
  decltype(&png_get_io_ptr) get_io_ptr;
  decltype(&png_set_read_fn) set_read_fn;
  decltype(&png_set_write_fn) set_write_fn;
  decltype(&png_read_info) read_info;
  decltype(&png_read_update_info) read_update_info;
  decltype(&png_read_image) read_image;
  decltype(&png_read_end) read_end;
  decltype(&png_get_image_width) get_image_width;
  decltype(&png_get_image_height) get_image_height;
  decltype(&png_get_bit_depth) get_bit_depth;
  decltype(&png_get_color_type) get_color_type;
  decltype(&png_get_PLTE) get_PLTE;
  decltype(&png_set_interlace_handling) set_interlace_handling;
  decltype(&png_set_packing) set_packing;
  decltype(&png_set_IHDR) set_IHDR;
  decltype(&png_set_PLTE) set_PLTE;
  decltype(&png_set_tRNS) set_tRNS;
  decltype(&png_write_info) write_info;
  decltype(&png_write_image) write_image;
  decltype(&png_write_end) write_end;
  decltype(&png_image_begin_read_from_memory) image_begin_read_from_memory;
  decltype(&png_image_finish_read) image_finish_read;
  decltype(&png_image_free) image_free;
};

// Loads the library on the first call; throws ToolError when it cannot.
const PngLibrary& Png();

// What png_jmpbuf gives: the buffer libpng's errors jump back to, for setjmp in the caller.
inline std::jmp_buf& PngJumpBuffer(png_structp png) {
  return *Png().set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf));
}
