/*
 * Exercises the table allocator directly and through a vector: tables must not overlap, freed ones
 * must return their address space, and a growing vector must keep its contents. The first two
 * tests share a list of sizes on both sides of LargeTableBytes and of 2 MiB. FreeTable takes the
 * size as well as the pointer, so callers keep the two together.
 */
#include "platform/table_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/address_sanitizer.h"

namespace {

// The process's mapped address space, in kB.
std::size_t MappedKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t value = 0;
  // Reads word by word; the number follows its key, as in "VmSize: 12345 kB".
  while (status >> key) {
    if (key == "VmSize:" && status >> value) return value;
  }
  // Zero stands for no reading, which the caller rules out before it compares.
  return 0;
}

const std::vector<std::size_t> Sizes = {
    1,
    LargeTableBytes - 1,
    LargeTableBytes,
    (std::size_t{2} << 20) - 1,
    std::size_t{2} << 20,
    (std::size_t{2} << 20) + 1,
    std::size_t{5} << 20,
};

TEST(TableMemory, EveryByteOfATableIsItsOwnWhateverItsSize) {
  std::vector<std::uint8_t*> tables;
  for (const std::size_t bytes : Sizes) {
    tables.push_back(static_cast<std::uint8_t*>(AllocateTable(bytes)));
  }
  // Filled all at once, so that tables overlapping one another would show.
  for (std::size_t t = 0; t < tables.size(); ++t) {
    // The pattern shifts by one from table to table, so offset 10 holds 10 in table 0 and 12 in
    // table 2, and an overlap changes a value.
    for (std::size_t i = 0; i < Sizes[t]; ++i) tables[t][i] = static_cast<std::uint8_t>(t + i);
  }
  for (std::size_t t = 0; t < tables.size(); ++t) {
    SCOPED_TRACE(Sizes[t]);
    // Mismatches are counted, because an expectation per byte could report millions of failures.
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < Sizes[t]; ++i) {
      wrong += tables[t][i] != static_cast<std::uint8_t>(t + i);
    }
    EXPECT_EQ(wrong, 0u);
    FreeTable(tables[t], Sizes[t]);
  }
}

// A table that is freed gives back all that was mapped for it, its alignment included.
TEST(TableMemory, FreedTablesGiveTheirMemoryBack) {
#if defined(QEP_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer holds freed memory back for its own checks";
#endif
  const auto round = [] {
    for (const std::size_t bytes : Sizes) {
      void* table = AllocateTable(bytes);
      // The volatile store can't be optimised away, and it touches the last byte asked for.
      static_cast<volatile std::uint8_t*>(table)[bytes - 1] = 1;
      FreeTable(table, bytes);
    }
  };
  // A first round puts whatever the allocator keeps after first use into the baseline.
  round();
  const std::size_t before = MappedKb();
  ASSERT_GT(before, 0u);
  for (int i = 0; i < 100; ++i) round();
  // A round asks for more than 11 MiB. The allowance of 16 MiB over 100 rounds means that a steady
  // loss of about 164 kB per round already fails.
  EXPECT_LT(MappedKb(), before + 16 * 1024);
}

TEST(TableMemory, AVectorOfTableEntriesGrowsAndKeepsItsEntries) {
  std::vector<std::uint32_t, TableAllocator<std::uint32_t>> entries;
  // The entries end at 4,000,000 bytes, so the vector moves to larger blocks many times, past 2
  // MiB as well.
  for (std::uint32_t i = 0; i < 1'000'000; ++i) entries.push_back(i * 7);
  std::size_t wrong = 0;
  for (std::uint32_t i = 0; i < entries.size(); ++i) wrong += entries[i] != i * 7;
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
