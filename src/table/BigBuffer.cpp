#include "table/BigBuffer.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {
constexpr size_t kLargePage = size_t{2} << 20;
// Below this the ordinary heap is as good.
constexpr size_t kMapMinimum = size_t{1} << 20;
#ifndef MADV_POPULATE_WRITE
constexpr int MADV_POPULATE_WRITE = 23;  // Linux 5.14
#endif
}  // namespace

TBigBuffer::TBigBuffer(size_t bytes) : size_(bytes) {
  if (bytes >= kMapMinimum) {
    // One large page more than asked, so the buffer can start on a large-page boundary.
    const size_t length = bytes + kLargePage;
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
      mapping_ = p;
      mappingSize_ = length;
      const auto at = reinterpret_cast<std::uintptr_t>(p);
      data_ = reinterpret_cast<char*>((at + kLargePage - 1) & ~(kLargePage - 1));
      madvise(data_, bytes, MADV_HUGEPAGE);
      // Present at once; without this call (older kernels) pages come on first write.
      madvise(data_, bytes, MADV_POPULATE_WRITE);
      return;
    }
  }
  data_ = new char[bytes > 0 ? bytes : 1];
}

TBigBuffer::~TBigBuffer() {
  if (mapping_) {
    munmap(mapping_, mappingSize_);
  } else {
    delete[] data_;
  }
}
