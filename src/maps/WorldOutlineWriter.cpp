#include "maps/WorldOutlineWriter.h"

#include <algorithm>
#include <cmath>

namespace {
void PutInt16(QByteArray& out, int value) {
  const quint16 v = quint16(qint16(value));
  out.append(char(v & 0xff));
  out.append(char(v >> 8));
}
}  // namespace

QByteArray WriteWorldOutlines(const std::vector<std::vector<TGeoPosition>>& outlines) {
  QByteArray out;
  int number = 0;
  for (const auto& outline : outlines) {
    if (outline.size() < 3) continue;
    ++number;
    for (const TGeoPosition& p : outline) {
      PutInt16(out, number);
      PutInt16(out, int(std::lround(std::clamp(p.latitude, -90.0, 90.0) * 60)));
      PutInt16(out, int(std::lround(std::clamp(p.longitude, -180.0, 180.0) * 60)));
    }
  }
  return out;
}
