/*
 * Reads a PNG into plain vectors with its pixels still packed as in the file, so that tests can
 * check the bit depth, palette and transparency that were really written. The file is opened and
 * closed outside the decoding function, which libpng may leave by a jump. Single pixels are then
 * unpacked on demand from the stored rows.
 */
#include "png_reading.h"

#include <png.h>

#include <cstdio>

namespace {

// libpng reports errors by longjmp: nothing with a destructor lives in this frame.
bool Decode(std::FILE* file, StoredPng& result) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Any libpng error in the calls below comes back here with a nonzero value, so this branch frees
  // the structures for those failures too.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // The identity transform keeps libpng from expanding small depths or applying the palette.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.bitDepth = png_get_bit_depth(png, info);
  result.colorType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    for (int i = 0; i < count; ++i)
      result.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  }
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alpha, &alphaCount, nullptr) != 0 && alpha != nullptr)
    result.transparency.assign(alpha, alpha + alphaCount);
  const png_size_t rowBytes = png_get_rowbytes(png, info);
  png_bytepp rows = png_get_rows(png, info);
  // The rows belong to libpng's structures and must be copied before these are destroyed.
  for (png_uint_32 y = 0; y < result.height; ++y)
    result.rows.insert(result.rows.end(), rows[y], rows[y] + rowBytes);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

StoredPng ReadStoredPng(const std::filesystem::path& file) {
  StoredPng result;
  std::FILE* in = std::fopen(file.string().c_str(), "rb");
  if (in == nullptr) return result;
  result.read = Decode(in, result);
  std::fclose(in);
  // A decode that broke off may have filled some fields; a fresh value keeps them from the caller.
  if (!result.read) return StoredPng{};
  return result;
}

// Rows start on a whole byte. At width 5 and depth 4 a row takes (20 + 7) / 8 = 3 bytes; pixel 2
// begins at bit 8, so it is in byte 1 with shift 8 - 4 - 0 = 4, the high half. The caller keeps x
// and y inside the image.
std::uint8_t StoredPng::Index(std::uint32_t x, std::uint32_t y) const {
  const std::size_t rowBytes = (std::size_t{width} * static_cast<std::size_t>(bitDepth) + 7) / 8;
  const std::size_t bit = std::size_t{x} * static_cast<std::size_t>(bitDepth);
  const unsigned byte = rows[y * rowBytes + bit / 8];
  // Pixels fill a byte from its high bits down.
  const unsigned shift = 8 - static_cast<unsigned>(bitDepth) - static_cast<unsigned>(bit % 8);
  return static_cast<std::uint8_t>(byte >> shift & ((1u << bitDepth) - 1));
}
