#pragma once
// The World Magnetic Model: the main field of the Earth from the spherical harmonic
// coefficients of a coefficient file ("WMM.cof" in the program folder), by the model's
// published equations (geodetic to geocentric position, Schmidt semi-normalised Legendre
// functions to degree and order 12, the field rotated back to the geodetic frame).
//
// The file: a header line (epoch, model name, release date), then one line per degree n
// and order m: n, m, g, h (nT) and their yearly changes; a line of nines ends it.
#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

struct TMagneticField {
  double x = 0, y = 0, z = 0;  // north, east, down, nT
  double h = 0, f = 0;         // horizontal and total intensity, nT
  double inclination = 0;      // degrees, down positive
  double declination = 0;      // degrees, east positive
};

class TMagneticModel {
 public:
  static constexpr int kMaxDegree = 12;

  // Parses a coefficient file image; nullopt with *error for a malformed one.
  static std::optional<TMagneticModel> Read(const QByteArray& image, QString* error = nullptr);
  // " Magnetic File missing" when the file cannot be opened.
  static std::optional<TMagneticModel> Load(const QString& path, QString* error = nullptr);

  double Epoch() const { return epoch_; }
  QString Name() const { return name_; }
  // The field at a geodetic latitude and longitude (degrees), a height above the WGS 84
  // ellipsoid (km) and a decimal year.
  TMagneticField Compute(double latitude, double longitude, double heightKm, double decimalYear) const;

 private:
  using TTable = std::array<std::array<double, kMaxDegree + 1>, kMaxDegree + 1>;
  double epoch_ = 0;
  QString name_;
  TTable g_{}, h_{}, gDot_{}, hDot_{};
};

// "WMM.cof" in the program folder.
QString MagneticModelPath();
// The decimal year of a UTC date and time (2025.0 on 1 January 2025, 00:00).
class QDateTime;
double DecimalYear(const QDateTime& utc);
