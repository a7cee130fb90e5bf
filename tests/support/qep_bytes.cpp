/*
 * Turns QEP sets into bytes and back, and makes the sets that tests feed to the readers. QepBytes
 * writes the parts just as they are given, without checking pixels against the declared sizes, so
 * a test can build broken files too. QepFromBytes walks the same layout: an 11-byte header, then
 * for each record 7 bytes and its pixels, then whatever trails. The set makers fill records
 * through PatternRecord, except for WrappedSizesSet, which sets its own.
 */
#include "support/qep_bytes.h"

#include <algorithm>
#include <stdexcept>

namespace {
// Low byte first: 0x1234 is written as 34 12.
void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
}  // namespace

std::vector<std::uint8_t> QepBytes(const QepFile& file) {
  std::vector<std::uint8_t> out(file.magic.begin(), file.magic.end());
  // The count field has 16 bits, so a set may hold at most 65,535 records before it wraps.
  PutWord(out, static_cast<std::uint16_t>(file.records.size()));
  out.insert(out.end(), file.headerExtra.begin(), file.headerExtra.end());
  for (const QepRecord& r : file.records) {
    PutWord(out, r.width);
    PutWord(out, r.height);
    out.push_back(r.next);
    out.push_back(r.speed);
    out.push_back(r.extra);
    out.insert(out.end(), r.pixels.begin(), r.pixels.end());
  }
  out.insert(out.end(), file.trailing.begin(), file.trailing.end());
  return out;
}

QepRecord PatternRecord(std::uint16_t width, std::uint16_t height, std::uint8_t seed) {
  QepRecord record{width, height, 0, 0, 0, {}};
  // The product is taken in 32 bits, since 65535 x 65535 would overflow an int, and then cut to
  // 16: 300 x 300 is 90,000 and leaves 24,464 pixels.
  record.pixels.resize(static_cast<std::uint16_t>(std::uint32_t{width} * height));
  for (std::size_t i = 0; i < record.pixels.size(); ++i) {
    // The pattern wraps at 256; seed 3 starts 3, 10, 17.
    record.pixels[i] = static_cast<std::uint8_t>(i * 7 + seed);
  }
  return record;
}

QepFile WrappedSizesSet() {
  QepFile file;
  file.headerExtra = {1, 2, 3, 4};
  file.records.resize(65535);
  for (std::size_t p = 0; p < file.records.size(); ++p) {
    QepRecord& record = file.records[p];
    record.width = record.height = 65535;
    record.next = static_cast<std::uint8_t>(p + 1);
    // The remainder keeps the pixel from 1 to 255, never 0: picture 254 holds 255 and picture 255
    // holds 1 again.
    record.pixels = {static_cast<std::uint8_t>(p % 255 + 1)};
  }
  return file;
}

QepFile QepFromBytes(const std::vector<std::uint8_t>& bytes) {
  const auto word = [&](std::size_t at) {
    // Each word checks its own two bytes, so a cut inside the width or height throws before
    // anything is read past the end.
    if (at + 2 > bytes.size()) throw std::runtime_error("a QEP file cut short");
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
  };
  QepFile file;
  if (bytes.size() < 11) throw std::runtime_error("a QEP file cut short");
  file.magic.assign(bytes.begin(), bytes.begin() + 5);
  const std::uint16_t count = word(5);
  std::copy(bytes.begin() + 7, bytes.begin() + 11, file.headerExtra.begin());
  std::size_t at = 11;
  for (std::uint16_t p = 0; p < count; ++p) {
    QepRecord record;
    record.width = word(at);
    record.height = word(at + 2);
    // The two words covered the first four bytes of the record; this covers the three single bytes
    // after them.
    if (at + 7 > bytes.size()) throw std::runtime_error("a QEP record cut short");
    record.next = bytes[at + 4];
    record.speed = bytes[at + 5];
    record.extra = bytes[at + 6];
    const std::size_t size = static_cast<std::uint16_t>(record.width * record.height);
    if (at + 7 + size > bytes.size()) throw std::runtime_error("a QEP record cut short");
    record.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 7),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + 7 + size));
    file.records.push_back(std::move(record));
    at += 7 + size;
  }
  file.trailing.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.end());
  return file;
}

QepFile RandomSet(std::mt19937& random, int count) {
  std::uniform_int_distribution<int> byte(0, 255);
  // Zero is included, so some pictures may have no pixels.
  std::uniform_int_distribution<int> side(0, 40);
  QepFile file;
  for (auto& b : file.headerExtra) b = static_cast<std::uint8_t>(byte(random));
  for (int p = 0; p < count; ++p) {
    QepRecord record = PatternRecord(static_cast<std::uint16_t>(side(random)),
                                     static_cast<std::uint16_t>(side(random)),
                                     static_cast<std::uint8_t>(p));
    record.next = static_cast<std::uint8_t>(byte(random));
    record.speed = static_cast<std::uint8_t>(byte(random));
    record.extra = static_cast<std::uint8_t>(byte(random));
    file.records.push_back(record);
  }
  return file;
}

QepRecord Linked(std::uint16_t width, std::uint16_t height, std::uint8_t next) {
  QepRecord record = PatternRecord(width, height, 7);
  record.next = next;
  return record;
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  // A size beyond the end would add zero bytes instead of cutting.
  bytes.resize(size);
  return bytes;
}
