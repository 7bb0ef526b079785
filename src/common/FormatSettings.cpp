/*
 * Holds the process-wide short date and time formats behind one mutex and reads typed dates and
 * times with them. ParseShortDate first tries the format as set. If that fails and the format has
 * a four-digit year, it tries again with "yy" in its place. Whenever a two-digit year is read, a
 * year before 1950 is moved forward one century.
 */
#include "common/FormatSettings.h"

#include <QRegularExpression>

#include <mutex>

namespace {
// Guards both format strings; the getters return copies taken under the lock.
std::mutex gFormatMutex;
QString gShortDate = QStringLiteral("dd-MM-yyyy");
QString gTime = QStringLiteral("HH:mm");
}  // namespace

QString ShortDateFormat() {
  std::lock_guard<std::mutex> lock(gFormatMutex);
  return gShortDate;
}

void SetShortDateFormat(const QString& format) {
  std::lock_guard<std::mutex> lock(gFormatMutex);
  gShortDate = format;
}

QString TimeFormat() {
  std::lock_guard<std::mutex> lock(gFormatMutex);
  return gTime;
}

void SetTimeFormat(const QString& format) {
  std::lock_guard<std::mutex> lock(gFormatMutex);
  gTime = format;
}

QDate ParseShortDate(const QString& text) {
  const QString fmt = ShortDateFormat();
  const QString t = text.trimmed();
  QDate d = QDate::fromString(t, fmt);
  if (d.isValid() && !fmt.contains(QLatin1String("yyyy")) && fmt.contains(QLatin1String("yy"))) {
    // Qt reads "yy" as 19xx, so 24 reads as 1924 and becomes 2024, while 75 stays 1975.
    if (d.year() < 1950) d = d.addYears(100);
  }
  if (!d.isValid() && fmt.contains(QLatin1String("yyyy"))) {
    // A two-digit year typed into a four-digit format.
    QString shortFmt = fmt;
    shortFmt.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    d = QDate::fromString(t, shortFmt);
    if (d.isValid() && d.year() < 1950) d = d.addYears(100);
  }
  return d;
}

QTime ParseTime(const QString& text) {
  // Anchored at both ends, so the whole text must match; the seconds and milliseconds groups are
  // optional.
  static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.(\\d{1,3}))?)?\\s*$"));
  const auto m = re.match(text);
  if (m.hasMatch()) {
    // Fraction digits are padded on the right: ".5" is 500 ms and ".05" is 50 ms.
    const int ms = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
    // A missing seconds group reads as 0. Out-of-range parts such as 25:00 give an invalid QTime
    // here and do not fall back to the format.
    return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), ms);
  }
  // Text without the colon form is read with the configured time format.
  return QTime::fromString(text.trimmed(), TimeFormat());
}
