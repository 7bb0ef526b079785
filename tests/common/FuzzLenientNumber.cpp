// Fuzz target: the lenient number reader and the writer must never crash, and whatever the
// writer produces must read back.
#include "common/Numbers.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const double v = LenientStrToFloat(text, QLatin1Char(','));
  if (std::isfinite(v)) {
    const double back = LenientStrToFloat(FormatFloatExact(v), QLatin1Char('.'));
    if (back != v) std::abort();
  }
  return 0;
}
