#pragma once
// The face of the compass window: a dial (yellow cardinal marks, a red pointer showing the
// course over ground) above the labels "Date: ", "Time:", "Lat:", "Lon:" and "WWLoc:".
#include <QDateTime>
#include <QWidget>

#include <optional>

class QLabel;

class TCompassDial : public QWidget {
  Q_OBJECT

 public:
  explicit TCompassDial(QWidget* parent = nullptr);
  void SetBearing(double degrees);
  double Bearing() const { return bearing_; }
  // The magnetic variation (east positive) shown under the dial; nullopt: none known.
  void SetVariation(std::optional<double> degrees);
  std::optional<double> Variation() const { return variation_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double bearing_ = 0;
  std::optional<double> variation_;
};

class TCompassPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TCompassPanel(QWidget* parent = nullptr);
  TCompassDial* Dial() const { return dial_; }
  // Shows a fix: the UTC time and date, the position with hemisphere letters in degrees,
  // minutes and seconds, the locator and the course.
  void ShowFix(const QDateTime& utc, double latitude, double longitude, const QString& locator, double course);
  QString DateText() const;
  QString TimeText() const;
  QString LatText() const;
  QString LonText() const;
  QString LocatorText() const;

 private:
  TCompassDial* dial_;
  QLabel* date_;
  QLabel* time_;
  QLabel* lat_;
  QLabel* lon_;
  QLabel* locator_;
};

// "N 55° 46' 07\"" and "E 037° 36' 00\"": hemisphere letter, degrees, minutes, seconds.
QString HemisphereText(double value, bool isLongitude);
