#include "maps/GpsData.h"

QString FixQualityText(int quality) {
  switch (quality) {
    case 0: return QStringLiteral("Fix Not Valid");
    case 1: return QStringLiteral("GPS Fix (SPS)");
    case 2: return QStringLiteral("DGPS");
    case 3: return QStringLiteral("PPS Fix");
    case 6: return QStringLiteral("Estimated");
    case 7: return QStringLiteral("Manual Input");
    case 8: return QStringLiteral("Simulation Mode");
    default: return QStringLiteral("--");
  }
}

QString FixTypeText(int fixType) {
  switch (fixType) {
    case 1: return QStringLiteral("Fix not available");
    case 2: return QStringLiteral("2D Fix");
    case 3: return QStringLiteral("3D Fix");
    default: return QStringLiteral("--");
  }
}
