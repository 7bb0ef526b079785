#include "cluster/SpotSend.h"

QString SpotFreqText(double khz) { return QString::number(khz, 'f', 1); }

QString TelnetSpotCommand(const QString& dxCall, double khz, const QString& info) {
  QString line = QStringLiteral("DX ") + SpotFreqText(khz) + QLatin1Char(' ') + dxCall.trimmed();
  if (!info.trimmed().isEmpty()) line += QLatin1Char(' ') + info.trimmed();
  return line;
}
