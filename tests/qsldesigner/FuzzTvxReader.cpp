// Project file bytes through the reader; a file that reads is written again and must read
// back to the same bytes.
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/TvxWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TTvxReadResult r = ReadTvx(bytes);
  if (r.ok) {
    const QByteArray again = WriteTvx(r.project);
    const TTvxReadResult r2 = ReadTvx(again);
    if (!r2.ok || WriteTvx(r2.project) != again) std::abort();
  }
  return 0;
}
