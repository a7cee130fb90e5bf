#pragma once
// The libimagequant functions qeptool calls, from libimagequant.so.0 opened on first use.
// libimagequant.h still gives the types; its functions are called only through this table.
#include <libimagequant.h>

struct QuantizerLibrary {
  decltype(&liq_attr_create) attr_create;
  decltype(&liq_attr_destroy) attr_destroy;
  decltype(&liq_set_max_colors) set_max_colors;
  decltype(&liq_set_min_posterization) set_min_posterization;
  decltype(&liq_set_speed) set_speed;
  decltype(&liq_histogram_create) histogram_create;
  decltype(&liq_histogram_add_image) histogram_add_image;
  decltype(&liq_histogram_quantize) histogram_quantize;
  decltype(&liq_histogram_destroy) histogram_destroy;
  decltype(&liq_image_create_rgba) image_create_rgba;
  decltype(&liq_image_destroy) image_destroy;
  decltype(&liq_set_dithering_level) set_dithering_level;
  decltype(&liq_get_palette) get_palette;
  decltype(&liq_write_remapped_image) write_remapped_image;
  decltype(&liq_result_destroy) result_destroy;
};

// Loads the library on the first call; throws ToolError when it cannot.
const QuantizerLibrary& Quantizer();
