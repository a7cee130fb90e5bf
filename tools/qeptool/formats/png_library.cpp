/*
 * Fills a table of libpng function pointers once and hands out the same table afterwards. The
 * static's initializer runs on the first call, and other threads arriving meanwhile wait for it.
 * If it throws, the static stays uninitialized and the next call tries again.
 */
#include "formats/png_library.h"

#include "formats/library_loader.h"

const PngLibrary& Png() {
  static const PngLibrary library = [] {
    const LibraryLoader loader("libpng16.so.16", "reading and writing PNG files");
    PngLibrary f{};
// Member names are the libpng names without their prefix, so one argument gives both: read_info
// becomes loader.Get(f.read_info, "png_read_info"). A function added to the struct needs a line
// here too, or its pointer stays null.
#define QEP_PNG_FUNCTION(name) loader.Get(f.name, "png_" #name)
    QEP_PNG_FUNCTION(create_read_struct);
    QEP_PNG_FUNCTION(create_write_struct);
    QEP_PNG_FUNCTION(create_info_struct);
    QEP_PNG_FUNCTION(destroy_read_struct);
    QEP_PNG_FUNCTION(destroy_write_struct);
    QEP_PNG_FUNCTION(set_longjmp_fn);
    QEP_PNG_FUNCTION(longjmp);
    QEP_PNG_FUNCTION(error);
    QEP_PNG_FUNCTION(get_error_ptr);
    QEP_PNG_FUNCTION(get_io_ptr);
    QEP_PNG_FUNCTION(set_read_fn);
    QEP_PNG_FUNCTION(set_write_fn);
    QEP_PNG_FUNCTION(read_info);
    QEP_PNG_FUNCTION(read_update_info);
    QEP_PNG_FUNCTION(read_image);
    QEP_PNG_FUNCTION(read_end);
    QEP_PNG_FUNCTION(get_image_width);
    QEP_PNG_FUNCTION(get_image_height);
    QEP_PNG_FUNCTION(get_bit_depth);
    QEP_PNG_FUNCTION(get_color_type);
    QEP_PNG_FUNCTION(get_PLTE);
    QEP_PNG_FUNCTION(set_interlace_handling);
    QEP_PNG_FUNCTION(set_packing);
    QEP_PNG_FUNCTION(set_IHDR);
    QEP_PNG_FUNCTION(set_PLTE);
    QEP_PNG_FUNCTION(set_tRNS);
    QEP_PNG_FUNCTION(write_info);
    QEP_PNG_FUNCTION(write_image);
    QEP_PNG_FUNCTION(write_end);
    QEP_PNG_FUNCTION(image_begin_read_from_memory);
    QEP_PNG_FUNCTION(image_finish_read);
    QEP_PNG_FUNCTION(image_free);
#undef QEP_PNG_FUNCTION
    return f;
  }();
  return library;
}
