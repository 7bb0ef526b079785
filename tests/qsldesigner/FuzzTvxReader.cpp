// Project file bytes through the reader; a file that reads is written again and must read
// back to the same bytes, and its page must fit a picture at a screen resolution (the
// reader bounds page sizes to what printers take).
#include "qsldesigner/TvxPageImage.h"
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/TvxWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TTvxReadResult r = ReadTvx(bytes);
  if (r.ok) {
    if (!PageImageFits(r.project, TScreenRes{96, 96}, nullptr)) std::abort();
    const QByteArray again = WriteTvx(r.project);
    const TTvxReadResult r2 = ReadTvx(again);
    if (!r2.ok || WriteTvx(r2.project) != again) std::abort();
  }
  return 0;
}
