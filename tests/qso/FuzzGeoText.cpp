// Typed locator and coordinate texts: whatever the bytes, the conversions must not crash,
// and every locator they accept must convert back to itself.
#include "callsign/GreatCircle.h"
#include "callsign/Locator.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  if (const auto p = LocatorToPosition(text)) {
    const QString back = PositionToLocator(p->latitude, p->longitude);
    if (text.size() == 6 && back != text) std::abort();
    Azimuth(p->longitude, p->latitude, 0, 0);
    GreatCircleDistance(p->longitude, p->latitude, 0, 0);
  }
  const QStringList parts = text.split(QLatin1Char(' '));
  if (parts.size() >= 3) {
    DmsFromText(parts[0], parts[1], parts[2], size % 2 == 0);
  }
  if (size >= 16) {
    double lat = 0, lon = 0;
    std::memcpy(&lat, data, 8);
    std::memcpy(&lon, data + 8, 8);
    const QString loc = PositionToLocator(lat, lon);
    if (loc != QLatin1String(kWrongCoordinate) && !IsLocator(loc)) std::abort();
  }
  return 0;
}
