#include "maps/ui/CompassPanel.h"

#include "callsign/Locator.h"

#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

QString HemisphereText(double value, bool isLongitude) {
  const QChar letter = isLongitude ? (value < 0 ? QLatin1Char('W') : QLatin1Char('E'))
                                   : (value < 0 ? QLatin1Char('S') : QLatin1Char('N'));
  // Whole seconds, carried into the minutes and degrees.
  long total = std::lround(std::fabs(value) * 3600);
  const long seconds = total % 60;
  total /= 60;
  const long minutes = total % 60;
  const long degrees = total / 60;
  return QStringLiteral("%1 %2° %3' %4\"")
      .arg(letter)
      .arg(degrees, isLongitude ? 3 : 2, 10, QLatin1Char('0'))
      .arg(minutes, 2, 10, QLatin1Char('0'))
      .arg(seconds, 2, 10, QLatin1Char('0'));
}

TCompassDial::TCompassDial(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 120); }

void TCompassDial::SetBearing(double degrees) {
  bearing_ = degrees;
  update();
}

void TCompassDial::SetVariation(std::optional<double> degrees) {
  variation_ = degrees;
  update();
}

void TCompassDial::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(30, 30, 60));
  const double r = std::min(width(), height()) / 2.0 - 6;
  const QPointF c(width() / 2.0, height() / 2.0);
  p.setPen(QPen(QColor(192, 192, 192), 2));
  p.setBrush(QColor(0, 0, 40));
  p.drawEllipse(c, r, r);
  // Ticks every 10 degrees, cardinal marks in yellow.
  for (int a = 0; a < 360; a += 10) {
    const double rad = a * M_PI / 180;
    const double inner = a % 90 == 0 ? r * 0.78 : a % 30 == 0 ? r * 0.86 : r * 0.92;
    p.setPen(QPen(a % 90 == 0 ? QColor(255, 255, 0) : QColor(192, 192, 192), a % 90 == 0 ? 3 : 1));
    p.drawLine(c + QPointF(inner * std::sin(rad), -inner * std::cos(rad)), c + QPointF(r * std::sin(rad), -r * std::cos(rad)));
  }
  QFont f = font();
  f.setBold(true);
  f.setPixelSize(std::max(10, int(r / 6)));
  p.setFont(f);
  p.setPen(QColor(255, 255, 0));
  const char* names[] = {"N", "E", "S", "W"};
  for (int i = 0; i < 4; ++i) {
    const double rad = i * M_PI / 2;
    const QPointF at = c + QPointF(r * 0.62 * std::sin(rad), -r * 0.62 * std::cos(rad));
    p.drawText(QRectF(at.x() - 20, at.y() - 12, 40, 24), Qt::AlignCenter, QString::fromLatin1(names[i]));
  }
  // The pointer: the course over ground.
  const double rad = bearing_ * M_PI / 180;
  const QPointF tip = c + QPointF(r * 0.85 * std::sin(rad), -r * 0.85 * std::cos(rad));
  const QPointF tail = c - QPointF(r * 0.3 * std::sin(rad), -r * 0.3 * std::cos(rad));
  const QPointF side(r * 0.07 * std::cos(rad), r * 0.07 * std::sin(rad));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::red);
  p.drawPolygon(QPolygonF({tip, c + side, tail, c - side}));
  p.setBrush(QColor(192, 192, 192));
  p.drawEllipse(c, r * 0.05, r * 0.05);
  if (variation_) {
    f.setBold(false);
    f.setPixelSize(std::max(9, int(r / 9)));
    p.setFont(f);
    p.setPen(QColor(192, 192, 192));
    p.drawText(QRectF(c.x() - r, c.y() + r * 0.35, 2 * r, r * 0.3), Qt::AlignCenter,
               QStringLiteral("Var. %1°").arg(*variation_, 0, 'f', 1));
  }
}

TCompassPanel::TCompassPanel(QWidget* parent)
    : QWidget(parent), dial_(new TCompassDial(this)), date_(new QLabel(this)), time_(new QLabel(this)),
      lat_(new QLabel(this)), lon_(new QLabel(this)), locator_(new QLabel(this)) {
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Date: "), date_);
  form->addRow(QStringLiteral("Time:"), time_);
  form->addRow(QStringLiteral("Lat:"), lat_);
  form->addRow(QStringLiteral("Lon:"), lon_);
  form->addRow(QStringLiteral("WWLoc:"), locator_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(dial_, 1);
  layout->addLayout(form);
}

void TCompassPanel::ShowFix(const QDateTime& utc, double latitude, double longitude, const QString& locator,
                            double course) {
  date_->setText(utc.toString(QStringLiteral("yyyy-MM-dd")));
  time_->setText(utc.toString(QStringLiteral("hh:mm:ss")));
  lat_->setText(HemisphereText(latitude, false));
  lon_->setText(HemisphereText(longitude, true));
  locator_->setText(locator);
  dial_->SetBearing(course);
}

QString TCompassPanel::DateText() const { return date_->text(); }
QString TCompassPanel::TimeText() const { return time_->text(); }
QString TCompassPanel::LatText() const { return lat_->text(); }
QString TCompassPanel::LonText() const { return lon_->text(); }
QString TCompassPanel::LocatorText() const { return locator_->text(); }
