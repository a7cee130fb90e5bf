#include "display_shot.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <cstdint>
#include <vector>

#include "platform/ports.h"
#include "platform/save_route.h"
#include "platform/save_signals.h"
#include "platform/video.h"

namespace {

constexpr int DisplayWidth = 320;
constexpr int DisplayHeight = 200;

void Append(png_structp png, png_bytep bytes, png_size_t count) {
  auto& file = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  file.insert(file.end(), bytes, bytes + count);
}

void Flush(png_structp) {}

// libpng reports errors by longjmp, so nothing with a destructor may live in this frame.
bool EncodePng(std::vector<std::uint8_t>& file, const png_color (&palette)[256]) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &file, Append, Flush);
  png_set_IHDR(png, info, DisplayWidth, DisplayHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  std::uint8_t* row = VideoMemory().data();
  for (int y = 0; y < DisplayHeight; ++y, row += DisplayWidth) png_write_row(png, row);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Written beside its name and renamed over it once flushed, with the signals that would end the
// runner held meanwhile: a file-size limit or a full disk leaves no partial shot.
bool WriteWhole(const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
  HoldSignalsForSave();
  std::string staging = fileName + ".save-XXXXXX";
  const int fd = ::mkstemp(staging.data());
  bool written = fd >= 0;
  if (written) {
    std::size_t done = 0;
    written = WriteAll(fd, bytes, done) && ::fchmod(fd, NewFileMode()) == 0 && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written && std::rename(staging.c_str(), fileName.c_str()) == 0;
    if (!written) ::unlink(staging.c_str());
  }
  ReleaseSignalsAfterSave();
  return written;
}

}  // namespace

bool WriteDisplayPng(const std::string& fileName) {
  // 6-bit DAC intensities widened so that 63 becomes 255.
  png_color palette[256];
  const DacTable& dac = DacEntries();
  const auto widen = WidenDacComponent;
  for (std::size_t i = 0; i < 256; ++i) {
    palette[i] = {widen(dac[i * 3]), widen(dac[i * 3 + 1]), widen(dac[i * 3 + 2])};
  }

  // Made whole in memory first, so that a failure of the file leaves nothing of it.
  std::vector<std::uint8_t> file;
  if (!EncodePng(file, palette)) return false;
  return WriteWhole(fileName, file);
}
