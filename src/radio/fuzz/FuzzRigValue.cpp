// Fuzz target: the value codec. The first bytes choose format, length, scale and a value to
// encode; the rest is decoded as a reply. Nothing may crash, encoded lengths must be exact,
// and unsigned values in the unsigned formats must read back as written.
#include "radio/RigCommands.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 12) return 0;
  const auto format = static_cast<TValueFormat>(data[0] % 9);
  const int len = data[1] % 16;
  double multiply = 0;
  int32_t value = 0;
  std::memcpy(&value, data + 2, 4);
  std::memcpy(&multiply, data + 4, 8);
  const QByteArray reply(reinterpret_cast<const char*>(data + 12), static_cast<qsizetype>(size - 12));

  TRigValue v{true, data[1] % 8, len, format, multiply, static_cast<double>(data[2]) - 128, pmFreq};
  const TDecodedValue d = DecodeRigValue(v, reply);
  if (d.Param == pmUnknown && d.Value != 0) std::abort();

  bool ok = false;
  const QByteArray bytes = EncodeRigValue(format, len, 1, 0, value, &ok);
  if (bytes.size() != len || !ok) std::abort();
  const bool roundTrips = value >= 0 && len >= 10 && format != vfNone;
  if (roundTrips) {
    const auto back = DecodeRawNumber(format, reinterpret_cast<const uint8_t*>(bytes.constData()), len);
    if (!back || *back != value) std::abort();
  }
  EncodeRigValue(format, len, multiply, 0, value);
  return 0;
}
