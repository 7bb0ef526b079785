// Flag picture file bytes: every flag number and pixel read stays inside the file.
#include "callsign/FlagPictures.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TFlagPictures flags(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  for (int flag = -1; flag <= flags.Count() + 1; ++flag) {
    for (int y = -1; y <= TFlagPictures::kHeight; ++y)
      for (int x = -1; x <= TFlagPictures::kWidth; ++x)
        if (flags.PixelIndex(flag, x, y) > 15) std::abort();
  }
  return 0;
}
