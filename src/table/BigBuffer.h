#pragma once
// Memory for large one-off buffers (a table file being read, the records read from it),
// provided in 2 MB pages where the system allows and present before it is first written.
// Filling 100 MB of ordinary memory takes 25,000 page faults, which on a virtual machine
// can cost more than the reading itself; here it takes a few dozen.
#include <cstddef>

class TBigBuffer {
 public:
  explicit TBigBuffer(size_t bytes);
  ~TBigBuffer();
  TBigBuffer(const TBigBuffer&) = delete;
  TBigBuffer& operator=(const TBigBuffer&) = delete;
  char* Data() const { return data_; }
  size_t Size() const { return size_; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  void* mapping_ = nullptr;  // what to unmap (from 2 MB alignment); null when from new[]
  size_t mappingSize_ = 0;
};
