/*
 * Converts between a record's stored bytes and QVariant values for each field kind.
 * ReadStoredValue turns a slot or long value into an int, double, date, time, text or byte array.
 * StoreValue parses a QVariant, often text typed by a user, checks it against the field and writes
 * it with the record's setters. Dates are day numbers offset by kDateDelta, and date-times are
 * milliseconds at kMSecsPerDay per day number; text goes through DecodeLegacy and EncodeLegacy.
 */
#include "table/TarnValues.h"

#include "common/CodePage.h"
#include "common/DateTime.h"
#include "common/FormatSettings.h"
#include "common/Numbers.h"
#include "table/TableImage.h"
#include "table/TableText.h"
#include "table/TarnError.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

double DayNumberToDays(qint32 day) { return static_cast<double>(day) - kDateDelta; }

QDate DateFromDayNumber(qint32 day) { return ToQDate(TDateTime(DayNumberToDays(day))); }

qint32 DayNumberFromDate(const QDate& d) { return static_cast<qint32>(FromQDate(d).value) + kDateDelta; }

QDateTime DateTimeFromStored(double v) {
  // floor keeps the time of day non-negative even for values before day 0; v = 3 * kMSecsPerDay +
  // 5000 gives day 3 and 5000 ms, which is 00:00:05.
  const double days = std::floor(v / kMSecsPerDay);
  const int ms = static_cast<int>(v - days * kMSecsPerDay);
  return QDateTime(DateFromDayNumber(static_cast<qint32>(days)), QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC);
}

double StoredFromDateTime(const QDateTime& in) {
  const QDateTime dt = in.toUTC();
  // Converted to UTC first, because DateTimeFromStored reads values back as UTC.
  return static_cast<double>(DayNumberFromDate(dt.date())) * kMSecsPerDay + dt.time().msecsSinceStartOfDay();
}

[[noreturn]] void NotValid(const QVariant& v, const char* what) {
  throw ETarnError(QStringLiteral("'%1' is not a valid %2 value").arg(v.toString(), QLatin1String(what)));
}

}  // namespace

QVariant ReadStoredValue(const TTarnField& f, const TTarnRecordData& d) {
  switch (f.kind) {
    case TTarnFieldKind::SmallInt: return static_cast<int>(d.GetInt16(f));
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc: return static_cast<int>(d.GetInt32(f));
    case TTarnFieldKind::Int64: {
      const qint64 v = d.GetInt64(f);
      // A zero Int64 reads as null, since zero is the slot's empty value.
      return v == 0 ? QVariant() : QVariant(static_cast<qlonglong>(v));
    }
    // Any nonzero value reads as true, not only kBooleanTrue.
    case TTarnFieldKind::Boolean: return d.GetInt16(f) != 0;
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency: return d.GetDouble(f);
    case TTarnFieldKind::Date: {
      const qint32 day = d.GetInt32(f);
      // Day number 0 is the empty date.
      return day == 0 ? QVariant() : QVariant(DateFromDayNumber(day));
    }
    case TTarnFieldKind::Time: return QTime::fromMSecsSinceStartOfDay(d.GetInt32(f));
    case TTarnFieldKind::DateTime: {
      const double v = d.GetDouble(f);
      return v == 0 ? QVariant() : QVariant(DateTimeFromStored(v));
    }
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo: {
      const QByteArray b = d.GetBytes(f);
      // Empty text reads as null rather than as an empty string.
      return b.isEmpty() ? QVariant() : QVariant(DecodeLegacy(b));
    }
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Graphic: {
      const QByteArray b = d.GetBytes(f);
      return b.isEmpty() ? QVariant() : QVariant(b);
    }
    default: return QVariant();
  }
}

void StoreValue(const TTarnField& f, TTarnRecordData& d, const QVariant& v) {
  // An invalid or null variant clears the field to its empty value.
  if (!v.isValid() || v.isNull()) {
    d.Clear(f);
    return;
  }
  const bool isText = v.typeId() == QMetaType::QString;
  const QString text = isText ? v.toString().trimmed() : QString();
  // Blank text clears any field that is not a text kind, Memo or FmtMemo; those kinds go on to
  // store it.
  if (isText && text.isEmpty() && !IsTextKind(f.kind) && f.kind != TTarnFieldKind::Memo && f.kind != TTarnFieldKind::FmtMemo) {
    d.Clear(f);
    return;
  }
  bool ok = true;
  switch (f.kind) {
    case TTarnFieldKind::SmallInt: {
      // Text is parsed from its trimmed form, so " 12 " stores 12.
      const int i = isText ? text.toInt(&ok) : v.toInt(&ok);
      if (!ok) NotValid(v, "integer");
      // The range is checked on the int because the qint16 cast would wrap: 40000 would store
      // -25536.
      if (i < -32768 || i > 32767)
        throw ETarnError(QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is -32768 to 32767")
                             .arg(i).arg(f.name));
      d.SetInt16(f, static_cast<qint16>(i));
      break;
    }
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::AutoInc: {
      const int i = isText ? text.toInt(&ok) : v.toInt(&ok);
      if (!ok) NotValid(v, "integer");
      d.SetInt32(f, i);
      break;
    }
    case TTarnFieldKind::Int64: {
      const qlonglong i = isText ? text.toLongLong(&ok) : v.toLongLong(&ok);
      if (!ok) NotValid(v, "integer");
      d.SetInt64(f, i);
      break;
    }
    case TTarnFieldKind::Boolean: {
      bool b;
      if (isText) {
        const QString u = text.toUpper();
        // Text is matched upper-cased, so "yes", "t" and "True" all store kBooleanTrue.
        if (u == QLatin1String("TRUE") || u == QLatin1String("YES") || u == QLatin1String("T") || u == QLatin1String("1")) {
          b = true;
        } else if (u == QLatin1String("FALSE") || u == QLatin1String("NO") || u == QLatin1String("F") ||
                   u == QLatin1String("0")) {
          b = false;
        } else {
          NotValid(v, "boolean");
        }
      } else {
        b = v.toBool();
      }
      d.SetInt16(f, b ? kBooleanTrue : 0);
      break;
    }
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency: {
      double x = 0;
      if (isText) {
        QString t = text;
        // The locale's decimal separator and a comma both become '.', so "1,5" parses as 1.5
        // whatever the separator is.
        t.replace(DecimalSeparator(), QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        ok = TryStrToFloat(t, &x);
      } else {
        x = v.toDouble(&ok);
      }
      // Infinity and NaN are refused, as is text that does not parse.
      if (!ok || !std::isfinite(x)) NotValid(v, "floating point");
      d.SetDouble(f, x);
      break;
    }
    case TTarnFieldKind::Date: {
      QDate date;
      if (v.typeId() == QMetaType::QDate) {
        date = v.toDate();
      } else if (v.typeId() == QMetaType::QDateTime) {
        // A date-time keeps its UTC date, which can differ from its local date near midnight.
        date = v.toDateTime().toUTC().date();
      } else if (isText) {
        date = ParseShortDate(text);
        // ISO text is the fallback when the short date format does not match.
        if (!date.isValid()) date = QDate::fromString(text, Qt::ISODate);
      }
      if (!date.isValid()) NotValid(v, "date");
      d.SetInt32(f, DayNumberFromDate(date));
      break;
    }
    case TTarnFieldKind::Time: {
      QTime t;
      if (v.typeId() == QMetaType::QTime) {
        t = v.toTime();
      } else if (v.typeId() == QMetaType::QDateTime) {
        t = v.toDateTime().toUTC().time();
      } else if (isText) {
        t = ParseTime(text);
      }
      if (!t.isValid()) NotValid(v, "time");
      d.SetInt32(f, t.msecsSinceStartOfDay());
      break;
    }
    case TTarnFieldKind::DateTime: {
      QDateTime dt;
      if (v.typeId() == QMetaType::QDateTime) {
        dt = v.toDateTime();
      } else if (v.typeId() == QMetaType::QDate) {
        // A date alone stands for midnight UTC of that day.
        dt = QDateTime(v.toDate(), QTime(0, 0), Qt::UTC);
      } else if (isText) {
        // Text is split at the first space into a short date and a time, and with no space the
        // time is midnight; if that fails, the whole text is tried as ISO with milliseconds.
        const qsizetype sp = text.indexOf(QLatin1Char(' '));
        const QDate date = ParseShortDate(sp < 0 ? text : text.left(sp));
        const QTime time = sp < 0 ? QTime(0, 0) : ParseTime(text.mid(sp + 1));
        if (date.isValid() && time.isValid()) dt = QDateTime(date, time, Qt::UTC);
        if (!dt.isValid()) dt = QDateTime::fromString(text, Qt::ISODateWithMs);
      }
      if (!dt.isValid()) NotValid(v, "date and time");
      d.SetDouble(f, StoredFromDateTime(dt));
      break;
    }
    case TTarnFieldKind::SmallStr:
    case TTarnFieldKind::String:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo: {
      const QByteArray bytes = EncodeLegacy(v.toString());
      QString error;
      if (!CheckValueFits(f, bytes, &error)) throw ETarnError(error);
      // A String field also keeps to its declared size, as SmallStr does.
      if (f.kind == TTarnFieldKind::String && f.size > 0 && bytes.size() > f.size)
        throw ETarnError(QStringLiteral("Value of field '%1' is too long (%2 characters, at most %3)")
                             .arg(f.name)
                             .arg(bytes.size())
                             .arg(f.size));
      d.SetBytes(f, bytes);
      break;
    }
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Graphic: {
      // Blob and Graphic store the bytes unchanged, with no cut at a NUL.
      const QByteArray bytes = v.toByteArray();
      QString error;
      if (!CheckValueFits(f, bytes, &error)) throw ETarnError(error);
      d.SetBytes(f, bytes);
      break;
    }
    default:
      break;
  }
}
