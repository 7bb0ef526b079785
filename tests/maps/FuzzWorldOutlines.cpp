// Fuzz target: the map outline file reader.
#include "maps/WorldOutlines.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray image(reinterpret_cast<const char*>(data), qsizetype(size));
  QString error;
  if (const auto world = ReadWorldOutlines(image, &error)) {
    size_t total = 0;
    for (const TOutline& o : world->outlines) total += o.count;
    if (total != world->points.size()) __builtin_trap();
  }
  return 0;
}
