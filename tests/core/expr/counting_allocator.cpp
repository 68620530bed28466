/*
 * Replaces global new and delete: each of the four new forms adds one to a relaxed atomic counter,
 * even if malloc then fails, and each delete form passes the pointer to free. AllocationCount
 * returns the running total, so a test compares readings taken before and after the code it
 * watches.
 */
#include "counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};

void* CountedAlloc(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing forms would report as bad_alloc, so a zero-byte
  // request asks for one byte.
  return std::malloc(n != 0 ? n : 1);
}
}  // namespace

namespace qdm::test {
long AllocationCount() {
  return gAllocations.load(std::memory_order_relaxed);
}
}  // namespace qdm::test

void* operator new(std::size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = CountedAlloc(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return CountedAlloc(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return CountedAlloc(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
