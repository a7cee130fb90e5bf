/*
 * Decodes PNG files from memory and encodes indexed ones into a byte vector, with libpng doing the
 * format work. A PngStream ties libpng's callbacks to the input span or the output vector and
 * keeps the text of the last error. Each helper that runs libpng calls sets its own jump target
 * and returns false on an error. The public functions own the buffers and libpng's structures,
 * destroy the latter on success and failure alike, and turn false into a ToolError.
 */
#include "formats/png_io.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "cli/tool_error.h"

// libpng reports errors by longjmp. The functions that call into it keep only trivially
// destructible locals alive across the calls, and all buffers are sized before.

namespace {

// Serves as both error pointer and I/O pointer, so it must stay at one address until libpng's
// structures are destroyed.
struct PngStream {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::span<const std::uint8_t> input;
  std::size_t readOffset = 0;
  std::vector<std::uint8_t>* output = nullptr;
  char error[160] = "";
};

// libpng does not allow an error handler to return. The message is copied first, cut to 159
// characters if longer, because the caller reads it after the jump.
void OnError(png_structp png, png_const_charp message) {
  auto* stream = static_cast<PngStream*>(png_get_error_ptr(png));
  std::snprintf(stream->error, sizeof stream->error, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void ReadInput(png_structp png, png_bytep data, png_size_t length) {
  auto* stream = static_cast<PngStream*>(png_get_io_ptr(png));
  // readOffset never passes the input's size, so the subtraction cannot wrap. png_error does not
  // return, so the copy below runs only when enough bytes are left.
  if (stream->input.size() - stream->readOffset < length) png_error(png, "the file ends early");
  std::memcpy(data, stream->input.data() + stream->readOffset, length);
  stream->readOffset += length;
}

void WriteOutput(png_structp png, png_bytep data, png_size_t length) {
  auto* stream = static_cast<PngStream*>(png_get_io_ptr(png));
  try {
    stream->output->insert(stream->output->end(), data, data + length);
  } catch (...) {
    png_error(png, "out of memory");
  }
}

void FlushOutput(png_structp) {}

bool ReadHeader(PngStream& s, PngImage& image, png_colorp& plte, int& plteEntries) {
  // A jump target is valid only while the function that called setjmp is still running, so every
  // helper sets it anew.
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_read_fn(s.png, &s, ReadInput);
  png_read_info(s.png, s.info);
  image.width = png_get_image_width(s.png, s.info);
  image.height = png_get_image_height(s.png, s.info);
  image.bitDepth = png_get_bit_depth(s.png, s.info);
  image.colorType = png_get_color_type(s.png, s.info);
  plteEntries = 0;
  // A file without a palette, such as a plain RGB one, leaves the count at 0. Otherwise plte
  // points into memory that libpng owns and frees with the info structure.
  if (png_get_PLTE(s.png, s.info, &plte, &plteEntries) == 0) plteEntries = 0;
  return true;
}

bool ReadRows(PngStream& s, png_bytepp rows) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  // Both settings must come before png_read_update_info, which applies them. Packing gives each
  // index its own byte: a 2-bit row byte 0xB4 becomes 2, 3, 1, 0.
  png_set_interlace_handling(s.png);
  png_set_packing(s.png);
  png_read_update_info(s.png, s.info);
  png_read_image(s.png, rows);
  // Reads on to IEND, so a file cut off just after its pixel rows fails as well.
  png_read_end(s.png, nullptr);
  return true;
}

bool WriteImage(PngStream& s, std::uint32_t width, std::uint32_t height, png_colorp plte,
                png_bytepp rows, ColourZero zero) {
  if (setjmp(png_jmpbuf(s.png))) return false;
  png_set_write_fn(s.png, &s, WriteOutput, FlushOutput);
  png_set_IHDR(s.png, s.info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(s.png, s.info, plte, 256);
  png_byte zeroAlpha = 0;
  // The tRNS chunk lists alpha by palette index, and entries past its end count as opaque. One
  // zero therefore affects index 0 alone.
  if (zero == ColourZero::Transparent) png_set_tRNS(s.png, s.info, &zeroAlpha, 1, nullptr);
  png_write_info(s.png, s.info);
  png_write_image(s.png, rows);
  png_write_end(s.png, nullptr);
  return true;
}

std::vector<png_bytep> RowPointers(std::uint8_t* pixels, std::uint32_t width,
                                   std::uint32_t height) {
  std::vector<png_bytep> rows(height);
  // Widening y keeps the offset from overflowing 32 bits in large images. The pointers go stale if
  // the pixel buffer is resized.
  for (std::uint32_t y = 0; y < height; ++y) rows[y] = pixels + std::size_t{y} * width;
  return rows;
}

}  // namespace

bool PngImage::IsIndexed() const { return colorType == PNG_COLOR_TYPE_PALETTE; }

std::string PngImage::Kind() const {
  const char* type = "unknown colour type";
  switch (colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      return std::to_string(bitDepth) + "-bit indexed";
    case PNG_COLOR_TYPE_GRAY:
      type = "greyscale";
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      type = "greyscale with alpha";
      break;
    case PNG_COLOR_TYPE_RGB:
      type = "RGB";
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      type = "RGB with alpha";
      break;
  }
  return std::string(type) + ", " + std::to_string(bitDepth) + " bits per sample";
}

PngImage DecodePng(std::span<const std::uint8_t> bytes, const std::string& name,
                   std::uint64_t maxPixels) {
  PngStream stream;
  stream.input = bytes;
  stream.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &stream, OnError, OnWarning);
  if (stream.png != nullptr) stream.info = png_create_info_struct(stream.png);
  // info stays null if either allocation failed, so one test covers both.
  if (stream.info == nullptr) {
    png_destroy_read_struct(&stream.png, nullptr, nullptr);
    throw ToolError{name + ": out of memory"};
  }
  // The message lives in the stream, not in libpng's structures, so it can still be read after
  // they are destroyed.
  const auto fail = [&] {
    png_destroy_read_struct(&stream.png, &stream.info, nullptr);
    return ToolError{name + ": not a readable PNG (" + stream.error + ")"};
  };

  PngImage image;
  png_colorp plte = nullptr;
  int plteEntries = 0;
  if (!ReadHeader(stream, image, plte, plteEntries)) throw fail();
  // The entries are copied now because plte dangles once the info structure is destroyed.
  for (int i = 0; i < plteEntries; ++i) {
    image.plte.insert(image.plte.end(), {plte[i].red, plte[i].green, plte[i].blue});
  }
  // The product needs 64 bits: 65536 x 65536 would be 0 in 32. An image over the limit is no
  // error; it comes back with its size and palette but empty pixels, which the caller has to check
  // for.
  if (image.IsIndexed() && std::uint64_t{image.width} * image.height <= maxPixels) {
    image.pixels.resize(std::size_t{image.width} * image.height);
    std::vector<png_bytep> rows = RowPointers(image.pixels.data(), image.width, image.height);
    if (!ReadRows(stream, rows.data())) throw fail();
  }
  png_destroy_read_struct(&stream.png, &stream.info, nullptr);
  return image;
}

std::vector<std::uint8_t> EncodeIndexedPng(std::uint32_t width, std::uint32_t height,
                                           std::span<const std::uint8_t> pixels,
                                           const Rgb8Palette& palette, ColourZero zero) {
  std::vector<std::uint8_t> output;
  PngStream stream;
  stream.output = &output;
  stream.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &stream, OnError, OnWarning);
  if (stream.png != nullptr) stream.info = png_create_info_struct(stream.png);
  if (stream.info == nullptr) {
    png_destroy_write_struct(&stream.png, nullptr);
    throw ToolError{"PNG encoder: out of memory"};
  }
  std::array<png_color, 256> plte{};
  for (std::size_t i = 0; i < plte.size(); ++i) {
    plte[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  }
  // The row pointers are not const, so libpng gets a copy. The caller must pass at least width *
  // height pixels, as the count is not checked here.
  std::vector<std::uint8_t> copy(pixels.begin(), pixels.end());
  std::vector<png_bytep> rows = RowPointers(copy.data(), width, height);
  const bool written = WriteImage(stream, width, height, plte.data(), rows.data(), zero);
  png_destroy_write_struct(&stream.png, &stream.info);
  if (!written) throw ToolError{std::string("PNG encoder: ") + stream.error};
  return output;
}
