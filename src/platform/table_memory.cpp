#include "table_memory.h"

#include <cstdint>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

// The address sanitizer watches the heap's blocks only, so its builds keep every table there.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEP_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QEP_ADDRESS_SANITIZER 1
#endif

#if defined(MADV_HUGEPAGE) && !defined(QEP_ADDRESS_SANITIZER)

namespace {

constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

std::size_t WholePages(std::size_t bytes) {
  return (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
}

void* MapHugePages(std::size_t bytes) {
  const std::size_t length = WholePages(bytes);
  // A huge page more than the table, so that a huge page's boundary lies inside; what lies
  // outside the aligned range goes back at once.
  for (;;) {
    void* region = ::mmap(nullptr, length + HugePageBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region != MAP_FAILED) {
      const auto start = reinterpret_cast<std::uintptr_t>(region);
      const std::uintptr_t aligned = (start + HugePageBytes - 1) & ~(HugePageBytes - 1);
      const std::uintptr_t end = aligned + length;
      if (aligned > start) ::munmap(region, aligned - start);
      if (start + length + HugePageBytes > end) {
        ::munmap(reinterpret_cast<void*>(end), start + length + HugePageBytes - end);
      }
      // Refused, the table stays on small pages: slower to fill, the same otherwise.
      ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
      return reinterpret_cast<void*>(aligned);
    }
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* AllocateTable(std::size_t bytes) {
  return bytes >= LargeTableBytes ? MapHugePages(bytes) : ::operator new(bytes);
}

void FreeTable(void* memory, std::size_t bytes) {
  if (bytes >= LargeTableBytes) {
    ::munmap(memory, WholePages(bytes));
  } else {
    ::operator delete(memory);
  }
}

#else

void* AllocateTable(std::size_t bytes) { return ::operator new(bytes); }
void FreeTable(void* memory, std::size_t) { ::operator delete(memory); }

#endif
