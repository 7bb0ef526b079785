// Fuzz target: the NMEA line assembly and sentence decoding, and gpsd's report reader.
#include "maps/GpsdReport.h"
#include "maps/NmeaDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  TGpsData gps;
  TNmeaLineReader reader;
  reader.OnSentence = [&gps](QByteArrayView sentence) {
    if (sentence.size() > TNmeaLineReader::kMaxLine) __builtin_trap();
    ProcessNmeaSentence(sentence, gps);
  };
  reader.Feed(bytes);
  ProcessNmeaSentence(bytes, gps);
  TGpsData fromGpsd;
  ProcessGpsdReport(bytes, fromGpsd);
  return 0;
}
