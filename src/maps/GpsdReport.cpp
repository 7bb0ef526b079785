#include "maps/GpsdReport.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
constexpr double kKnotsPerMetreSecond = 3600.0 / 1852.0;
}

QByteArray GpsdWatchCommand() { return QByteArrayLiteral("?WATCH={\"enable\":true,\"json\":true};\n"); }

TGpsEvent ProcessGpsdReport(QByteArrayView line, TGpsData& data) {
  TGpsEvent event;
  event.processed = true;
  QJsonParseError parseError;
  const QJsonDocument doc = QJsonDocument::fromJson(line.toByteArray(), &parseError);
  if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
    data.lastError = QStringLiteral("gpsd report is invalid");
    event.error = true;
    return event;
  }
  const QJsonObject o = doc.object();
  if (o.value(QStringLiteral("class")).toString() != QLatin1String("TPV")) return event;
  const bool wasValid = data.fixValid;
  const int mode = o.value(QStringLiteral("mode")).toInt(0);
  data.fixValid = mode >= 2;
  if (data.fixValid) {
    const QJsonValue lat = o.value(QStringLiteral("lat"));
    const QJsonValue lon = o.value(QStringLiteral("lon"));
    const QDateTime time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    if (!lat.isDouble() || !lon.isDouble() || std::abs(lat.toDouble()) > 90 || std::abs(lon.toDouble()) > 180) {
      data.lastError = QStringLiteral("gpsd report is invalid");
      event.error = true;
    } else {
      data.latitude = lat.toDouble();
      data.longitude = lon.toDouble();
      data.havePosition = true;
      if (time.isValid()) data.utc = time.toUTC();
      data.speed = o.value(QStringLiteral("speed")).toDouble(0) * kKnotsPerMetreSecond;
      data.track = o.value(QStringLiteral("track")).toDouble(0);
      // gpsd's "magvar" is gpsd's own coarse estimate, not a variation the receiver sent, so
      // it is not taken: without a sent variation the compass computes it from the magnetic
      // model, as it does for sentences without one.
      data.variationSent = false;
      data.variation = 0;
      event.validFix = true;
    }
  }
  event.fixLost = wasValid && !data.fixValid;
  return event;
}
