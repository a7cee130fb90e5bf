/*
 * Fills a table of libimagequant function pointers on the first call and returns that same table
 * from then on. An exception while filling it leaves the static unset, so a later call starts
 * over.
 */
#include "formats/quantizer_library.h"

#include "formats/library_loader.h"

const QuantizerLibrary& Quantizer() {
  static const QuantizerLibrary library = [] {
    const LibraryLoader loader("libimagequant.so.0", "reducing colours");
    QuantizerLibrary f{};
// Derives the symbol from the member: set_speed is looked up as "liq_set_speed". Members without a
// line here stay null.
#define QEP_QUANTIZER_FUNCTION(name) loader.Get(f.name, "liq_" #name)
    QEP_QUANTIZER_FUNCTION(attr_create);
    QEP_QUANTIZER_FUNCTION(attr_destroy);
    QEP_QUANTIZER_FUNCTION(set_max_colors);
    QEP_QUANTIZER_FUNCTION(set_min_posterization);
    QEP_QUANTIZER_FUNCTION(set_speed);
    QEP_QUANTIZER_FUNCTION(histogram_create);
    QEP_QUANTIZER_FUNCTION(histogram_add_image);
    QEP_QUANTIZER_FUNCTION(histogram_quantize);
    QEP_QUANTIZER_FUNCTION(histogram_destroy);
    QEP_QUANTIZER_FUNCTION(image_create_rgba);
    QEP_QUANTIZER_FUNCTION(image_destroy);
    QEP_QUANTIZER_FUNCTION(set_dithering_level);
    QEP_QUANTIZER_FUNCTION(get_palette);
    QEP_QUANTIZER_FUNCTION(write_remapped_image);
    QEP_QUANTIZER_FUNCTION(result_destroy);
#undef QEP_QUANTIZER_FUNCTION
    return f;
  }();
  return library;
}
