#pragma once
// Memory for tables that are written whole as soon as they are made (the picture and frame
// tables of a load).
#include <cstddef>

// A table of at least LargeTableBytes goes into whole huge pages where the system gives them: on
// small pages, each of its pages costs a fault of its own when it is first written, and for a
// set of 65,535 small pictures those faults cost more than the rest of the load above the read.
// The last huge page is taken whole (up to 2 MiB more a table; the picture table reaches the size
// at 16,384 pictures). Smaller tables come from the heap. Out of memory is run-time error 203, as
// for the heap.
inline constexpr std::size_t LargeTableBytes = std::size_t{256} << 10;
void* AllocateTable(std::size_t bytes);
void FreeTable(void* memory, std::size_t bytes);  // bytes as allocated

template <class T>
struct TableAllocator {
  using value_type = T;
  TableAllocator() = default;
  template <class U>
  TableAllocator(const TableAllocator<U>&) {}
  T* allocate(std::size_t count) { return static_cast<T*>(AllocateTable(count * sizeof(T))); }
  void deallocate(T* memory, std::size_t count) { FreeTable(memory, count * sizeof(T)); }
  friend bool operator==(const TableAllocator&, const TableAllocator&) = default;
};
