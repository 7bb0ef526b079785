#include "exchange/AdifWriter.h"

#include "common/Version.h"
#include "exchange/AdifModes.h"
#include "qso/BandModeData.h"

#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace {

using F = TAdifField;

constexpr qsizetype kFlushSize = 1 << 20;

void AppendTag(QByteArray& out, QByteArrayView name, QByteArrayView utf8) {
  out.append('<');
  out.append(name);
  out.append(':');
  out.append(QByteArray::number(utf8.size()));
  out.append('>');
  out.append(utf8);
}

void AppendField(QByteArray& out, QByteArrayView name, QByteArrayView utf8) {
  AppendTag(out, name, utf8);
  out.append(' ');
}

void AppendText(QByteArray& out, QByteArrayView name, const QString& value) {
  AppendTag(out, name, value.toUtf8());
  out.append(' ');
}

// Rounds to the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double v) {
  const double floor = std::floor(v);
  const double rest = v - floor;
  if (rest > 0.5) return floor + 1;
  if (rest < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

}  // namespace

void AppendAdifTag(QByteArray& out, QByteArrayView name, QStringView value) { AppendTag(out, name, value.toUtf8()); }

QByteArray AdifTag(QByteArrayView name, QStringView value) {
  QByteArray out;
  AppendAdifTag(out, name, value);
  return out;
}

QByteArray AdifRecordLine(const TQSORecord& r, const TAdifSettings& settings) {
  QByteArray out;
  out.reserve(512);
  const bool sfi = r.Integer(F::SFI) > 0;
  for (const TAdifFieldInfo& info : AdifFields()) {
    if (!info.written) continue;
    const F f = info.id;
    QByteArrayView name(info.name);
    switch (info.kind) {
      case TAdifKind::Text: {
        const QString& v = r.Text(f);
        if (f == F::USER1 || f == F::USER2 || f == F::USER3) {
          name = settings.userTags[static_cast<size_t>(static_cast<int>(f) - static_cast<int>(F::USER1))];
        } else if (f == F::MODE && r.Text(F::SUBMODE).isEmpty()) {
          // A submode alone goes out with its parent mode.
          const QString parent = AdifSubmodeParent(v);
          if (!parent.isEmpty()) {
            AppendText(out, name, parent);
            AppendText(out, "SUBMODE", v);
            continue;
          }
        }
        if (!v.isEmpty()) AppendText(out, name, v);
        break;
      }
      case TAdifKind::Word:
        if (r.Word(f) != 0) AppendField(out, name, QByteArray::number(r.Word(f)));
        break;
      case TAdifKind::Integer:
        if (f == F::SFI ? sfi : sfi && r.Integer(f) >= 0) AppendField(out, name, QByteArray::number(r.Integer(f)));
        break;
      case TAdifKind::Float: {
        const double v = r.Float(f);
        if (f == F::DISTANCE) {
          if (v > 0) AppendField(out, name, QByteArray::number(RoundHalfEven(v), 'f', 0));
        } else if (v != 0) {
          AppendField(out, name, FreqToText(v).toLatin1());
        }
        break;
      }
      case TAdifKind::Flag:
        AppendText(out, name, QString(r.Flag(f)));
        break;
    }
  }
  out.append("<EOR>");
  return out;
}

QByteArray AdifHeader(const QDateTime& now) {
  const QLocale locale = QLocale::system();
  const QString stamp =
      locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(now.time(), QLocale::LongFormat);
  QByteArray out;
  out += "ADIF Export from Tovak Version " + TovakVersion().toUtf8() + "\r\n";
  out += "Contacts exported from a Tovak log, one record per line.\r\n";
  out += "Logs generated on " + stamp.toUtf8() + "\r\n";
  AppendTag(out, "ADIF_VER", kAdifVersion);
  out += "\r\n";
  AppendTag(out, "PROGRAMID", "TOVAK");
  out += "\r\n";
  AppendTag(out, "PROGRAMVERSION", TovakVersion().toUtf8());
  out += "\r\n<EOH>\r\n";
  return out;
}

TAdifWriter::TAdifWriter(const TAdifSettings& settings) : settings_(settings) {}

TAdifWriter::~TAdifWriter() {
  if (file_) file_->cancelWriting();
}

bool TAdifWriter::WriteAdifHeader(const QString& path, QString* error) {
  file_.reset();
  failed_ = false;
  pending_.clear();
  auto file = std::make_unique<QSaveFile>(path);
  if (!file->open(QIODevice::WriteOnly)) {
    if (error) *error = file->errorString();
    return false;
  }
  file_ = std::move(file);
  pending_ = AdifHeader(QDateTime::currentDateTime());
  return true;
}

void TAdifWriter::WriteAdifRecord(const TQSORecord& record) {
  if (capture_) {
    captured_ = AdifRecordLine(record, settings_);
    return;
  }
  if (!file_) return;
  pending_ += AdifRecordLine(record, settings_);
  pending_ += "\r\n";
  if (pending_.size() >= kFlushSize) Flush();
}

void TAdifWriter::Flush() {
  if (pending_.isEmpty() || !file_) return;
  if (file_->write(pending_) != pending_.size()) failed_ = true;
  pending_.truncate(0);
}

bool TAdifWriter::CloseAdifOutput(QString* error) {
  if (!file_) return true;
  Flush();
  bool ok = !failed_;
  if (ok) {
    ok = file_->commit();
  } else {
    file_->cancelWriting();
  }
  if (!ok && error) *error = file_->errorString();
  file_.reset();
  return ok;
}
