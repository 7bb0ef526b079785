#include "exchange/AdifWriter.h"

#include "common/Version.h"
#include "exchange/AdifModes.h"
#include "qso/BandModeData.h"

#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>

namespace {

using F = TAdifField;

constexpr qsizetype kFlushSize = 1 << 20;

// `v` in decimal, written at the end of `buf`.
QByteArrayView Decimal(qint64 v, char (&buf)[24]) {
  char* const end = buf + sizeof buf;
  char* p = end;
  const bool negative = v < 0;
  quint64 u = negative ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0);
  if (negative) *--p = '-';
  return QByteArrayView(p, end - p);
}

// Appends to a byte array through a raw pointer: the array grows in large steps and each
// piece is one copy, where QByteArray::append checks and reallocates piece by piece. An
// export writes some fifty pieces per contact. The array gets its final size at the end.
class TByteOut {
 public:
  explicit TByteOut(QByteArray& out) : out_(out), size_(out.size()) {}
  ~TByteOut() { out_.resize(size_); }
  TByteOut(const TByteOut&) = delete;
  TByteOut& operator=(const TByteOut&) = delete;

  char* Room(qsizetype n) {
    if (size_ + n > out_.size()) out_.resize(std::max(size_ + n, 2 * out_.size() + 4096));
    char* p = out_.data() + size_;
    size_ += n;
    return p;
  }
  void Put(char c) { *Room(1) = c; }
  void Put(QByteArrayView v) {
    if (!v.isEmpty()) std::memcpy(Room(v.size()), v.data(), static_cast<size_t>(v.size()));
  }

 private:
  QByteArray& out_;
  qsizetype size_;
};

void PutOpening(TByteOut& out, QByteArrayView name, qsizetype length) {
  out.Put('<');
  out.Put(name);
  out.Put(':');
  char buf[24];
  out.Put(Decimal(length, buf));
  out.Put('>');
}

void AppendTag(TByteOut& out, QByteArrayView name, QByteArrayView utf8) {
  PutOpening(out, name, utf8.size());
  out.Put(utf8);
}

// Room for one whole field "<NAME:length>" + value + " ", given the tag's opening "<NAME:";
// the opening, length and space are written, and the returned pointer is where the
// value's `length` bytes go. One piece per field: an export writes some forty per contact.
char* FieldRoom(TByteOut& out, QByteArrayView opening, qsizetype length) {
  char buf[24];
  const QByteArrayView digits = Decimal(length, buf);
  char* d = out.Room(opening.size() + digits.size() + 1 + length + 1);
  std::memcpy(d, opening.data(), static_cast<size_t>(opening.size()));
  d += opening.size();
  std::memcpy(d, digits.data(), static_cast<size_t>(digits.size()));
  d += digits.size();
  *d++ = '>';
  d[length] = ' ';
  return d;
}

void AppendField(TByteOut& out, QByteArrayView opening, QByteArrayView utf8) {
  char* d = FieldRoom(out, opening, utf8.size());
  if (!utf8.isEmpty()) std::memcpy(d, utf8.data(), static_cast<size_t>(utf8.size()));
}

// A text value: ASCII, the common case, goes straight into the line.
void AppendText(TByteOut& out, QByteArrayView opening, QStringView value) {
  const char16_t* s = value.utf16();
  const qsizetype n = value.size();
  char16_t any = 0;
  for (qsizetype i = 0; i < n; ++i) any |= s[i];
  if (any >= 0x80) {
    AppendField(out, opening, value.toUtf8());
    return;
  }
  char* d = FieldRoom(out, opening, n);
  for (qsizetype i = 0; i < n; ++i) d[i] = static_cast<char>(s[i]);
}

void AppendNumberField(TByteOut& out, QByteArrayView opening, qint64 v) {
  char buf[24];
  AppendField(out, opening, Decimal(v, buf));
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

void AppendAdifTag(QByteArray& out, QByteArrayView name, QStringView value) {
  TByteOut o(out);
  AppendTag(o, name, value.toUtf8());
}


QByteArray AdifTag(QByteArrayView name, QStringView value) {
  QByteArray out;
  AppendAdifTag(out, name, value);
  return out;
}

namespace {

// Every tag's opening "<NAME:", made once.
const std::array<QByteArray, kAdifFieldCount>& TagOpenings() {
  static const std::array<QByteArray, kAdifFieldCount> openings = [] {
    std::array<QByteArray, kAdifFieldCount> a;
    for (const TAdifFieldInfo& info : AdifFields())
      a[static_cast<size_t>(info.id)] = '<' + QByteArray(info.name) + ':';
    return a;
  }();
  return openings;
}

}  // namespace

void AppendAdifRecord(QByteArray& bytes, const TQSORecord& r, const TAdifSettings& settings) {
  TByteOut out(bytes);
  const bool sfi = r.Integer(F::SFI) > 0;
  const auto& openings = TagOpenings();
  QByteArray userOpening;
  for (const TAdifFieldInfo& info : AdifFields()) {
    if (!info.written) continue;
    const F f = info.id;
    QByteArrayView opening = openings[static_cast<size_t>(f)];
    switch (info.kind) {
      case TAdifKind::Text: {
        const QString& v = r.Text(f);
        if (f == F::USER1 || f == F::USER2 || f == F::USER3) {
          if (v.isEmpty()) break;
          userOpening = '<' + settings.userTags[static_cast<size_t>(static_cast<int>(f) - static_cast<int>(F::USER1))] + ':';
          opening = userOpening;
        } else if (f == F::MODE && r.Text(F::SUBMODE).isEmpty() && !v.isEmpty()) {
          // A submode alone goes out with its parent mode.
          const QString parent = AdifSubmodeParent(v);
          if (!parent.isEmpty()) {
            AppendText(out, opening, parent);
            AppendText(out, openings[static_cast<size_t>(F::SUBMODE)], v);
            continue;
          }
        }
        if (!v.isEmpty()) AppendText(out, opening, v);
        break;
      }
      case TAdifKind::Word:
        if (r.Word(f) != 0) AppendNumberField(out, opening, r.Word(f));
        break;
      case TAdifKind::Integer:
        if (f == F::SFI ? sfi : sfi && r.Integer(f) >= 0) AppendNumberField(out, opening, r.Integer(f));
        break;
      case TAdifKind::Float: {
        const double v = r.Float(f);
        if (f == F::DISTANCE) {
          if (v > 0 && v < 1e15) AppendNumberField(out, opening, static_cast<qint64>(RoundHalfEven(v)));
          else if (v > 0) AppendField(out, opening, QByteArray::number(RoundHalfEven(v), 'f', 0));
        } else if (v != 0) {
          AppendField(out, opening, FreqToChars(v).View());
        }
        break;
      }
      case TAdifKind::Flag: {
        const QChar c = r.Flag(f);
        AppendText(out, opening, QStringView(&c, 1));
        break;
      }
    }
  }
  out.Put("<EOR>");
}

QByteArray AdifRecordLine(const TQSORecord& r, const TAdifSettings& settings) {
  QByteArray out;
  out.reserve(512);
  AppendAdifRecord(out, r, settings);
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
  auto tag = [&out](QByteArrayView name, QByteArrayView value) {
    TByteOut o(out);
    AppendTag(o, name, value);
  };
  tag("ADIF_VER", kAdifVersion);
  out += "\r\n";
  tag("PROGRAMID", "TOVAK");
  out += "\r\n";
  tag("PROGRAMVERSION", TovakVersion().toUtf8());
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
  AppendAdifRecord(pending_, record, settings_);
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
