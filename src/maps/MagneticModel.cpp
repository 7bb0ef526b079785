#include "maps/MagneticModel.h"

#include "common/DataFolder.h"

#include <QDateTime>
#include <QFile>
#include <QList>

#include <cmath>
#include <numbers>

namespace {
constexpr double kRad = std::numbers::pi / 180.0;
// WGS 84 ellipsoid and the model's reference radius, km.
constexpr double kSemiMajor = 6378.137;
constexpr double kFlattening = 1 / 298.257223563;
constexpr double kEccentricity2 = kFlattening * (2 - kFlattening);
constexpr double kReferenceRadius = 6371.2;
constexpr qint64 kMaxFileSize = 64 * 1024;
}  // namespace

std::optional<TMagneticModel> TMagneticModel::Read(const QByteArray& image, QString* error) {
  auto fail = [error](const QString& text) -> std::optional<TMagneticModel> {
    if (error) *error = text;
    return std::nullopt;
  };
  TMagneticModel model;
  const QList<QByteArray> lines = image.split('\n');
  bool header = false, ended = false;
  int terms = 0;
  for (int i = 0; i < lines.size() && !ended; ++i) {
    const QByteArray line = lines[i].trimmed();
    if (line.isEmpty()) continue;
    if (line.startsWith("9999")) {
      ended = true;
      break;
    }
    const QList<QByteArray> parts = line.simplified().split(' ');
    if (!header) {
      bool ok = false;
      model.epoch_ = parts[0].toDouble(&ok);
      if (!ok || model.epoch_ < 1900 || model.epoch_ > 2200) return fail(QStringLiteral("WMM.cof: bad header"));
      model.name_ = parts.size() > 1 ? QString::fromLatin1(parts[1]) : QString();
      header = true;
      continue;
    }
    if (parts.size() < 6) return fail(QStringLiteral("WMM.cof: line %1 is short").arg(i + 1));
    bool ok[6] = {};
    const int n = parts[0].toInt(&ok[0]);
    const int m = parts[1].toInt(&ok[1]);
    const double values[4] = {parts[2].toDouble(&ok[2]), parts[3].toDouble(&ok[3]), parts[4].toDouble(&ok[4]),
                              parts[5].toDouble(&ok[5])};
    for (bool b : ok)
      if (!b) return fail(QStringLiteral("WMM.cof: line %1 is not a coefficient line").arg(i + 1));
    if (n < 1 || n > kMaxDegree || m < 0 || m > n)
      return fail(QStringLiteral("WMM.cof: line %1 has degree %2 and order %3").arg(i + 1).arg(n).arg(m));
    model.g_[n][m] = values[0];
    model.h_[n][m] = values[1];
    model.gDot_[n][m] = values[2];
    model.hDot_[n][m] = values[3];
    ++terms;
  }
  if (!header || terms == 0) return fail(QStringLiteral("WMM.cof: no coefficients"));
  return model;
}

std::optional<TMagneticModel> TMagneticModel::Load(const QString& path, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral(" Magnetic File missing");
    return std::nullopt;
  }
  if (file.size() > kMaxFileSize) {
    if (error) *error = QStringLiteral("WMM.cof: the file is too large");
    return std::nullopt;
  }
  return Read(file.read(kMaxFileSize), error);
}

TMagneticField TMagneticModel::Compute(double latitude, double longitude, double heightKm, double decimalYear) const {
  // Geodetic to geocentric spherical coordinates.
  const double phi = latitude * kRad;
  const double lambda = longitude * kRad;
  const double sinPhi = std::sin(phi);
  const double rc = kSemiMajor / std::sqrt(1 - kEccentricity2 * sinPhi * sinPhi);
  const double p = (rc + heightKm) * std::cos(phi);
  const double zc = (rc * (1 - kEccentricity2) + heightKm) * sinPhi;
  const double r = std::hypot(p, zc);
  const double phiC = std::asin(zc / r);
  const double mu = std::sin(phiC);
  double cosPhiC = std::cos(phiC);
  if (cosPhiC < 1e-12) cosPhiC = 1e-12;  // the field is defined at the poles; its east part is not

  // Associated Legendre functions (no Condon-Shortley phase) and their latitude derivatives.
  double P[kMaxDegree + 1][kMaxDegree + 1] = {};
  P[0][0] = 1;
  for (int m = 1; m <= kMaxDegree; ++m) P[m][m] = (2 * m - 1) * cosPhiC * P[m - 1][m - 1];
  for (int m = 0; m < kMaxDegree; ++m) P[m + 1][m] = (2 * m + 1) * mu * P[m][m];
  for (int m = 0; m <= kMaxDegree; ++m)
    for (int n = m + 2; n <= kMaxDegree; ++n)
      P[n][m] = ((2 * n - 1) * mu * P[n - 1][m] - (n + m - 1) * P[n - 2][m]) / (n - m);

  const double dt = decimalYear - epoch_;
  double xp = 0, yp = 0, zp = 0;
  double ratio = kReferenceRadius / r;
  double ratioPower = ratio * ratio;  // (a/r)^(n+2) for n = 0
  for (int n = 1; n <= kMaxDegree; ++n) {
    ratioPower *= ratio;
    double factorial = 1;  // (n+m)!/(n-m)! built up with m
    for (int m = 0; m <= n; ++m) {
      if (m > 0) factorial *= double(n + m) * double(n - m + 1);
      const double schmidt = m == 0 ? 1.0 : std::sqrt(2.0 / factorial);
      const double pnm = schmidt * P[n][m];
      const double pPrev = n - 1 >= m ? P[n - 1][m] : 0.0;
      const double dpnm = schmidt * ((n + m) * pPrev - n * mu * P[n][m]) / cosPhiC;
      const double g = g_[n][m] + dt * gDot_[n][m];
      const double h = h_[n][m] + dt * hDot_[n][m];
      const double cm = std::cos(m * lambda), sm = std::sin(m * lambda);
      xp -= ratioPower * (g * cm + h * sm) * dpnm;
      yp += ratioPower * m * (g * sm - h * cm) * pnm;
      zp -= ratioPower * (n + 1) * (g * cm + h * sm) * pnm;
    }
  }
  yp /= cosPhiC;

  // Back to the geodetic frame.
  const double psi = phiC - phi;
  TMagneticField out;
  out.x = xp * std::cos(psi) - zp * std::sin(psi);
  out.y = yp;
  out.z = xp * std::sin(psi) + zp * std::cos(psi);
  out.h = std::hypot(out.x, out.y);
  out.f = std::hypot(out.h, out.z);
  out.inclination = std::atan2(out.z, out.h) / kRad;
  out.declination = std::atan2(out.y, out.x) / kRad;
  return out;
}

QString MagneticModelPath() { return ProgramPath(QStringLiteral("WMM.cof")); }

double DecimalYear(const QDateTime& utc) {
  const QDateTime t = utc.toUTC();
  const QDate d = t.date();
  const double dayFraction = t.time().msecsSinceStartOfDay() / 86400000.0;
  return d.year() + (d.dayOfYear() - 1 + dayFraction) / d.daysInYear();
}
