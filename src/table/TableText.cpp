#include "table/TableText.h"

#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/Numbers.h"
#include "table/TableImage.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

constexpr qint32 kFirstDay = 1;         // 0001-01-01
constexpr qint32 kLastDay = 3652059;    // 9999-12-31
constexpr qint32 kMsPerDay = 86400000;

bool ParseInteger(QStringView text, qint64 lo, qint64 hi, qint64* out) {
  static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,19}$"));
  if (!re.match(text.toString()).hasMatch()) return false;
  bool ok = false;
  const qint64 v = text.toLongLong(&ok);
  if (!ok || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseFloat(QStringView text, double* out) {
  if (text == u"NAN") {
    *out = std::numeric_limits<double>::quiet_NaN();
    return true;
  }
  if (text == u"INF" || text == u"-INF") {
    *out = text[0] == u'-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  return TryStrToFloat(text, out);
}

QString Pad(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

bool ParseCalendarDate(QStringView text, qint32* day) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
  const auto m = re.match(text.toString());
  if (!m.hasMatch()) return false;
  TDateTime dt;
  if (!TryEncodeDate(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt(), &dt)) return false;
  *day = static_cast<qint32>(dt.value) + kDateDelta;
  return true;
}

bool ParseClock(QStringView text, qint32* ms) {
  static const QRegularExpression re(QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2})(?:\\.([0-9]{1,3}))?)?$"));
  const auto m = re.match(text.toString());
  if (!m.hasMatch()) return false;
  const int h = m.capturedView(1).toInt();
  const int n = m.capturedView(2).toInt();
  const int s = m.capturedLength(3) ? m.capturedView(3).toInt() : 0;
  int z = 0;
  if (m.capturedLength(4)) {
    QString frac = m.captured(4);
    while (frac.size() < 3) frac += QLatin1Char('0');
    z = frac.toInt();
  }
  if (h > 23 || n > 59 || s > 59) return false;
  *ms = ((h * 60 + n) * 60 + s) * 1000 + z;
  return true;
}

QString Fail(QString* error, const TTarnField& f, QStringView text) {
  const QString message = QStringLiteral("Value '%1' is not a valid %2 for field '%3'")
                              .arg(text.toString(), QLatin1String(FieldKindName(f.kind)), f.name);
  if (error) *error = message;
  return message;
}

}  // namespace

QString FormatDayNumber(qint32 day) {
  if (day < kFirstDay || day > kLastDay) return QString::number(day);
  int y, m, d;
  DecodeDate(TDateTime(static_cast<double>(day) - kDateDelta), &y, &m, &d);
  return QStringLiteral("%1-%2-%3").arg(Pad(y, 4), Pad(m, 2), Pad(d, 2));
}

bool ParseDayNumber(QStringView text, qint32* day) {
  if (ParseCalendarDate(text, day)) return true;
  qint64 v;
  if (!ParseInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &v)) return false;
  *day = static_cast<qint32>(v);
  return true;
}

QString FormatTimeOfDay(qint32 ms) {
  if (ms < 0 || ms >= kMsPerDay) return QString::number(ms);
  return QStringLiteral("%1:%2:%3.%4")
      .arg(Pad(ms / 3600000, 2), Pad(ms / 60000 % 60, 2), Pad(ms / 1000 % 60, 2), Pad(ms % 1000, 3));
}

bool ParseTimeOfDay(QStringView text, qint32* ms) {
  if (ParseClock(text, ms)) return true;
  qint64 v;
  if (!ParseInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &v)) return false;
  *ms = static_cast<qint32>(v);
  return true;
}

QString FormatDateTimeValue(double value) {
  if (value == 0.0) return QString();
  if (std::isfinite(value) && value == std::floor(value)) {
    const double day = std::floor(value / kMsPerDay);
    const double ms = value - day * kMsPerDay;
    if (day >= kFirstDay && day <= kLastDay && ms >= 0 && ms < kMsPerDay && day * kMsPerDay + ms == value)
      return FormatDayNumber(static_cast<qint32>(day)) + QLatin1Char(' ') + FormatTimeOfDay(static_cast<qint32>(ms));
  }
  return FormatFloatExact(value);
}

bool ParseDateTimeValue(QStringView text, double* value) {
  const qsizetype space = text.indexOf(u' ');
  qint32 day = 0;
  qint32 ms = 0;
  if (space < 0 ? ParseCalendarDate(text, &day)
                : (ParseCalendarDate(text.left(space), &day) && ParseClock(text.mid(space + 1), &ms))) {
    *value = static_cast<double>(day) * kMsPerDay + ms;
    return true;
  }
  return ParseFloat(text, value);
}

QString EscapeText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    switch (c.unicode()) {
      case '\\': out += QLatin1String("\\\\"); break;
      case '\t': out += QLatin1String("\\t"); break;
      case '\n': out += QLatin1String("\\n"); break;
      case '\r': out += QLatin1String("\\r"); break;
      default: out += c;
    }
  }
  return out;
}

QString UnescapeText(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\\') && i + 1 < text.size()) {
      const QChar n = text[i + 1];
      const char16_t r = n == u'\\' ? u'\\' : n == u't' ? u'\t' : n == u'n' ? u'\n' : n == u'r' ? u'\r' : 0;
      if (r) {
        out += QChar(r);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

QString FormatHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

bool ParseHex(QStringView text, QByteArray* bytes) {
  if (text.size() % 2 != 0) return false;
  for (QChar c : text) {
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  }
  *bytes = QByteArray::fromHex(text.toLatin1());
  return true;
}

QString FormatFieldValue(const TTarnField& f, const TTarnRecordData& r) {
  switch (f.kind) {
    case TTarnFieldKind::SmallInt:
      return QString::number(r.GetInt16(f));
    case TTarnFieldKind::Boolean:
      return r.GetInt16(f) != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc:
      return QString::number(r.GetInt32(f));
    case TTarnFieldKind::Int64:
      return r.GetInt64(f) == 0 ? QString() : QString::number(r.GetInt64(f));
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency:
      return FormatFloatExact(r.GetDouble(f));
    case TTarnFieldKind::Date:
      return r.GetInt32(f) == 0 ? QString() : FormatDayNumber(r.GetInt32(f));
    case TTarnFieldKind::Time:
      return FormatTimeOfDay(r.GetInt32(f));
    case TTarnFieldKind::DateTime:
      return FormatDateTimeValue(r.GetDouble(f));
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo:
      return EscapeText(DecodeLegacy(r.GetBytes(f)));
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Graphic:
      return FormatHex(r.GetBytes(f));
    case TTarnFieldKind::Unknown:
      break;
  }
  return QString();
}

bool ParseFieldValue(const TTarnField& f, QStringView text, TTarnRecordData* r, QString* error) {
  if (f.kind == TTarnFieldKind::Unknown) {
    if (error) *error = QStringLiteral("Field '%1' has no storable kind").arg(f.name);
    return false;
  }
  if (text.isEmpty()) {
    r->Clear(f);
    return true;
  }
  qint64 i = 0;
  double d = 0;
  qint32 n = 0;
  switch (f.kind) {
    case TTarnFieldKind::SmallInt:
      if (!ParseInteger(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), &i)) break;
      r->SetInt16(f, static_cast<qint16>(i));
      return true;
    case TTarnFieldKind::Boolean:
      if (text.compare(u"True", Qt::CaseInsensitive) == 0) {
        r->SetInt16(f, kBooleanTrue);
        return true;
      }
      if (text.compare(u"False", Qt::CaseInsensitive) == 0) {
        r->SetInt16(f, 0);
        return true;
      }
      break;
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc:
      if (!ParseInteger(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &i)) break;
      r->SetInt32(f, static_cast<qint32>(i));
      return true;
    case TTarnFieldKind::Int64:
      if (!ParseInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), &i)) break;
      r->SetInt64(f, i);
      return true;
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency:
      if (!ParseFloat(text, &d)) break;
      r->SetDouble(f, d);
      return true;
    case TTarnFieldKind::Date:
      if (!ParseDayNumber(text, &n)) break;
      r->SetInt32(f, n);
      return true;
    case TTarnFieldKind::Time:
      if (!ParseTimeOfDay(text, &n)) break;
      r->SetInt32(f, n);
      return true;
    case TTarnFieldKind::DateTime:
      if (!ParseDateTimeValue(text, &d)) break;
      r->SetDouble(f, d);
      return true;
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo: {
      const QString plain = UnescapeText(text);
      const auto page = CurrentCodePage();
      if (!page->CanEncode(plain)) {
        if (error)
          *error = QStringLiteral("Value of field '%1' has characters that code page %2 cannot store")
                       .arg(f.name, page->Name());
        return false;
      }
      const QByteArray bytes = page->FromUnicode(plain);
      if (!CheckValueFits(f, bytes, error)) return false;
      r->SetBytes(f, bytes);
      return true;
    }
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Graphic: {
      QByteArray bytes;
      if (!ParseHex(text, &bytes)) break;
      if (!CheckValueFits(f, bytes, error)) return false;
      r->SetBytes(f, bytes);
      return true;
    }
    case TTarnFieldKind::Unknown:
      break;
  }
  Fail(error, f, text);
  return false;
}
