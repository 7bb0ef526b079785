/*
 * Turns TQSORecords into ADIF lines and writes them to a file. Every piece of a line is copied
 * through TByteOut, which grows the target array in large steps and trims it to the bytes written
 * when it is destroyed. TAdifRecordOut writes one record field by field, taking each tag's opening
 * from a table built once per process, or from the settings for the user fields. AppendAdifRecord
 * drives it in the order of AdifFields(). TAdifWriter gathers lines in pending_ and hands each MiB
 * of them to a background write while the next are made; WriteAdifHeader must come first, and
 * CloseAdifOutput commits the QSaveFile only when every write succeeded.
 */
#include "exchange/AdifWriter.h"

#include "common/Version.h"
#include "exchange/AdifModes.h"
#include "qso/BandModeData.h"

#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstdint>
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
  // The magnitude is taken in unsigned arithmetic, so the most negative qint64 does not overflow;
  // 24 bytes hold its 19 digits and the sign. Example: -42 leaves "-42" at the end of buf.
  quint64 u = negative ? 0 - static_cast<quint64>(v) : static_cast<quint64>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0);
  if (negative) *--p = '-';
  return QByteArrayView(p, end - p);
}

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

// The length of a value in decimal: short values, the common case, without a division loop.
QByteArrayView LengthDigits(qsizetype length, char (&buf)[24]) {
  // Example: 57 gives '5' and '7'; 100 and above go through Decimal.
  if (length < 10) {
    buf[0] = static_cast<char>('0' + length);
    return QByteArrayView(buf, 1);
  }
  if (length < 100) {
    buf[0] = static_cast<char>('0' + length / 10);
    buf[1] = static_cast<char>('0' + length % 10);
    return QByteArrayView(buf, 2);
  }
  return Decimal(length, buf);
}

// Copies `v` to `d`: a piece that fits the output's slack in fixed moves, which cost less
// than a call of memcpy for the few bytes of a tag.
char* PutShort(char* d, QByteArrayView v, const char* padded) {
  // With a padded copy all kSlack bytes are moved, more than the opening's own length; the surplus
  // lands in the slack Room() keeps and is overwritten by the digits and what follows, since the
  // pointer only advances by v.size().
  if (padded) {
    std::memcpy(d, padded, TByteOut::kSlack);
  } else if (!v.isEmpty()) {
    std::memcpy(d, v.data(), static_cast<size_t>(v.size()));
  }
  return d + v.size();
}

// Room for one whole field "<NAME:length>" + value + " ", given the tag's opening "<NAME:"
// (and, when it is padded to TByteOut::kSlack bytes, that copy); the opening, length and
// space are written, and the returned pointer is where the value's `length` bytes go. One
// piece per field: an export writes some forty per contact.
char* FieldRoom(TByteOut& out, QByteArrayView opening, qsizetype length, const char* padded = nullptr) {
  char buf[24];
  const QByteArrayView digits = LengthDigits(length, buf);
  // Example: "<CALL:" with a 5-byte value reserves 6 + 1 + 1 + 5 + 1 = 14 bytes: opening, digit,
  // '>', value and space.
  char* d = out.Room(opening.size() + digits.size() + 1 + length + 1);
  d = PutShort(d, opening, padded);
  if (digits.size() == 1) *d++ = digits[0];
  else d = PutShort(d, digits, nullptr);
  *d++ = '>';
  // The trailing space goes behind the value's slot now, so the caller only fills the `length`
  // bytes in between.
  d[length] = ' ';
  return d;
}

void AppendField(TByteOut& out, QByteArrayView opening, QByteArrayView utf8, const char* padded = nullptr) {
  char* d = FieldRoom(out, opening, utf8.size(), padded);
  if (!utf8.isEmpty()) std::memcpy(d, utf8.data(), static_cast<size_t>(utf8.size()));
}

// A text value: ASCII, the common case, goes straight into the line.
void AppendText(TByteOut& out, QByteArrayView opening, QStringView value, const char* padded = nullptr) {
  const char16_t* s = value.utf16();
  const qsizetype n = value.size();
  char16_t any = 0;
  // OR-ing every UTF-16 unit shows in one pass whether any lies outside ASCII; if none does, each
  // unit is one byte and the length is the character count.
  for (qsizetype i = 0; i < n; ++i) any |= s[i];
  // Other text goes through UTF-8 so that the length counts bytes: "Zürich" is 6 characters but 7
  // bytes.
  if (any >= 0x80) {
    AppendField(out, opening, value.toUtf8(), padded);
    return;
  }
  char* d = FieldRoom(out, opening, n, padded);
  for (qsizetype i = 0; i < n; ++i) d[i] = static_cast<char>(s[i]);
}

void AppendNumberField(TByteOut& out, QByteArrayView opening, qint64 v, const char* padded = nullptr) {
  char buf[24];
  AppendField(out, opening, Decimal(v, buf), padded);
}

// The FREQ text of `v`. A log holds the same frequencies again and again (a band's
// channels, a run on one frequency), and formatting one costs some thousand instructions,
// so each thread remembers the texts of the last few hundred.
QByteArrayView FreqText(double v, TFloatChars* scratch) {
  struct TEntry {
    std::uint64_t bits = 0;
    std::uint8_t size = 0;  // 0: empty
    char text[23];
  };
  // Per thread, so no locking is needed; a slot holds one bit pattern and its text, and a
  // collision replaces the older entry.
  thread_local std::array<TEntry, 1024> cache;
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  // Multiplying the bit pattern and keeping the top 10 bits of the product picks one of the 1024
  // slots.
  TEntry& e = cache[static_cast<size_t>((bits * 0x9E3779B97F4A7C15ULL) >> 54)];
  // Size 0 marks a slot never filled, so an empty slot is never a hit even for a bit pattern of 0.
  if (e.size > 0 && e.bits == bits) return QByteArrayView(e.text, e.size);
  *scratch = FreqToHertzChars(v);
  // An empty text or one longer than 23 bytes is returned from `scratch` without being remembered.
  if (scratch->size > 0 && scratch->size <= static_cast<qsizetype>(sizeof e.text)) {
    e.bits = bits;
    e.size = static_cast<std::uint8_t>(scratch->size);
    std::memcpy(e.text, scratch->data, static_cast<size_t>(scratch->size));
  }
  return scratch->View();
}

// Rounds to the nearest whole number, a half to the even neighbour.
double RoundHalfEven(double v) {
  const double floor = std::floor(v);
  const double rest = v - floor;
  // Examples: 2.6 gives 3; at exactly a half only an even floor is kept, so 2.5 gives 2 and 3.5
  // gives 4.
  if (rest > 0.5) return floor + 1;
  if (rest < 0.5) return floor;
  return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

}  // namespace

void AppendAdifTag(QByteArray& out, QByteArrayView name, QStringView value) {
  // The TByteOut trims `out` back to the bytes written when it goes out of scope here.
  TByteOut o(out);
  AppendTag(o, name, value.toUtf8());
}


QByteArray AdifTag(QByteArrayView name, QStringView value) {
  QByteArray out;
  AppendAdifTag(out, name, value);
  return out;
}

// Every tag's opening "<NAME:", made once, padded with zeros to TByteOut::kSlack bytes.
struct TAdifRecordOut::TOpenings {
  // Zero-filled, so the bytes past each opening are zero when PutShort moves all kSlack of them.
  std::array<std::array<char, TByteOut::kSlack>, kAdifFieldCount> padded{};
  std::array<qsizetype, kAdifFieldCount> size{};
};

namespace {

const TAdifRecordOut::TOpenings& TagOpenings() {
  // Built on first use; the language guarantees one initialization even with several threads.
  static const TAdifRecordOut::TOpenings openings = [] {
    TAdifRecordOut::TOpenings o;
    for (const TAdifFieldInfo& info : AdifFields()) {
      const QByteArray opening = '<' + QByteArray(info.name) + ':';
      const auto i = static_cast<size_t>(info.id);
      Q_ASSERT(opening.size() <= TByteOut::kSlack);
      std::memcpy(o.padded[i].data(), opening.constData(), static_cast<size_t>(opening.size()));
      o.size[i] = opening.size();
    }
    return o;
  }();
  return openings;
}

}  // namespace

void TByteOut::Put(QByteArrayView v) {
  if (!v.isEmpty()) std::memcpy(Room(v.size()), v.data(), static_cast<size_t>(v.size()));
}

// Growing to at least twice the size plus 4096 keeps reallocations few; `n` already includes the
// slack Room() asks for.
void TByteOut::Grow(qsizetype n) { out_.resize(std::max(size_ + n, 2 * out_.size() + 4096)); }

TAdifRecordOut::TAdifRecordOut(QByteArray& out, const TAdifSettings& settings)
    : out_(out), settings_(settings), openings_(&TagOpenings()) {}

TAdifRecordOut::TTag TAdifRecordOut::UserTag(TAdifField f) {
  // The field's distance from USER1 indexes userTags. The opening lives in userOpening_ so that
  // the returned view stays valid while the field is written; it has no padded copy, so the fixed
  // move is not used.
  userOpening_ = '<' + settings_.userTags[static_cast<size_t>(static_cast<int>(f) - static_cast<int>(F::USER1))] + ':';
  return {userOpening_, nullptr};
}

inline TAdifRecordOut::TTag TAdifRecordOut::Tag(TAdifField f) {
  if (f == F::USER1 || f == F::USER2 || f == F::USER3) return UserTag(f);
  const auto i = static_cast<size_t>(f);
  return {QByteArrayView(openings_->padded[i].data(), openings_->size[i]), openings_->padded[i].data()};
}

void TAdifRecordOut::Text(TAdifField f, QStringView value) {
  // An empty value writes nothing, not even the tag.
  if (value.isEmpty()) return;
  const TTag t = Tag(f);
  AppendText(out_, t.opening, value, t.padded);
}

void TAdifRecordOut::Utf8(TAdifField f, QByteArrayView utf8) {
  if (utf8.isEmpty()) return;
  const TTag t = Tag(f);
  AppendField(out_, t.opening, utf8, t.padded);
}

void TAdifRecordOut::Mode(QStringView mode, QStringView submode) {
  // Only a mode without a submode is looked up; when a submode is given, both go out as they are.
  if (submode.isEmpty() && !mode.isEmpty()) {
    // A submode alone goes out with its parent mode.
    const QString parent = AdifSubmodeParent(mode);
    if (!parent.isEmpty()) {
      Text(F::MODE, parent);
      Text(F::SUBMODE, mode);
      return;
    }
  }
  Text(F::MODE, mode);
  Text(F::SUBMODE, submode);
}

void TAdifRecordOut::Word(TAdifField f, qint64 value) {
  // 0, negatives and values above 65535 are left out.
  if (value < 1 || value > 65535) return;
  const TTag t = Tag(f);
  AppendNumberField(out_, t.opening, value, t.padded);
}

void TAdifRecordOut::Float(TAdifField f, double v) {
  const TTag t = Tag(f);
  // A DISTANCE below 1e15 takes the integer path; a larger one is formatted as a double with no
  // decimals, so the cast to qint64 is never reached. A NaN fails v > 0 and is left out.
  if (f == F::DISTANCE) {
    if (v > 0 && v < 1e15) AppendNumberField(out_, t.opening, static_cast<qint64>(RoundHalfEven(v)), t.padded);
    else if (v > 0) AppendField(out_, t.opening, QByteArray::number(RoundHalfEven(v), 'f', 0), t.padded);
  } else if (v != 0) {
    TFloatChars scratch;
    AppendField(out_, t.opening, FreqText(v, &scratch), t.padded);
  }
}

void TAdifRecordOut::Flag(TAdifField f, QChar value) {
  const TTag t = Tag(f);
  AppendText(out_, t.opening, QStringView(&value, 1), t.padded);
}

void TAdifRecordOut::SolarIndices(qint32 sfi, qint32 aIndex, qint32 kIndex) {
  // Without an SFI, A_INDEX and K_INDEX are not written either, whatever their values.
  if (sfi <= 0) return;
  const auto number = [this](TAdifField f, qint32 v) {
    const TTag t = Tag(f);
    AppendNumberField(out_, t.opening, v, t.padded);
  };
  number(F::SFI, sfi);
  if (aIndex >= 0) number(F::A_INDEX, aIndex);
  if (kIndex >= 0) number(F::K_INDEX, kIndex);
}

void TAdifRecordOut::End() { out_.Put("<EOR>"); }

void AppendAdifRecord(QByteArray& bytes, const TQSORecord& r, const TAdifSettings& settings) {
  TAdifRecordOut out(bytes, settings);
  for (const TAdifFieldInfo& info : AdifFields()) {
    // SUBMODE is written only through MODE's call, and A_INDEX and K_INDEX only through SFI's, so
    // their own entries write nothing.
    if (!info.written) continue;
    const F f = info.id;
    switch (info.kind) {
      case TAdifKind::Text:
        if (f == F::MODE) out.Mode(r.Text(F::MODE), r.Text(F::SUBMODE));
        else if (f != F::SUBMODE) out.Text(f, r.Text(f));
        break;
      case TAdifKind::Word: out.Word(f, r.Word(f)); break;
      case TAdifKind::Integer:
        if (f == F::SFI) out.SolarIndices(r.Integer(F::SFI), r.Integer(F::A_INDEX), r.Integer(F::K_INDEX));
        break;
      case TAdifKind::Float: out.Float(f, r.Float(f)); break;
      case TAdifKind::Flag: out.Flag(f, r.Flag(f)); break;
    }
  }
  out.End();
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
  // Each tag gets its own TByteOut inside the lambda, so `out` is trimmed before the next +=;
  // otherwise the text after it would land behind the spare bytes.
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
  // The background write uses the QSaveFile and writing_, so it must end before the file is
  // cancelled or destroyed.
  WaitWritten();
  if (file_) file_->cancelWriting();
}

bool TAdifWriter::WriteAdifHeader(const QString& path, QString* error) {
  // A previous output is waited for and dropped without a commit; failure state and unwritten
  // bytes start over.
  WaitWritten();
  file_.reset();
  failed_ = false;
  pending_.clear();
  auto file = std::make_unique<QSaveFile>(path);
  if (!file->open(QIODevice::WriteOnly)) {
    if (error) *error = file->errorString();
    return false;
  }
  file_ = std::move(file);
  // The header waits in pending_ and reaches the file with the first flush or on close.
  pending_ = AdifHeader(QDateTime::currentDateTime());
  return true;
}

void TAdifWriter::WriteAdifRecord(const TQSORecord& record) {
  // Capture mode needs no open file; each record replaces the line captured before.
  if (capture_) {
    captured_ = AdifRecordLine(record, settings_);
    return;
  }
  if (!file_) return;
  AppendAdifRecord(pending_, record, settings_);
  EndLine();
}

void TAdifWriter::EndLine() {
  pending_ += "\r\n";
  if (pending_.size() >= kFlushSize) Flush();
}

void TAdifWriter::WaitWritten() {
  // get() both waits and invalidates the future, so later calls return at once; failed_ stays set
  // until the next WriteAdifHeader.
  if (written_.valid() && !written_.get()) failed_ = true;
}

void TAdifWriter::Flush() {
  if (pending_.isEmpty() || !file_) return;
  // writing_ may still be in use by the previous write, so the buffers are swapped only after it
  // has finished.
  WaitWritten();
  // The buffers change places; both keep their storage, so a long export allocates twice.
  writing_.swap(pending_);
  pending_.resize(0);
  // The task holds writing_ by reference and the raw file pointer; WaitWritten runs before each
  // new flush, close and destruction, so neither changes while it runs.
  written_ = std::async(std::launch::async, [file = file_.get(), &bytes = writing_] {
    return file->write(bytes) == bytes.size();
  });
}

bool TAdifWriter::CloseAdifOutput(QString* error) {
  if (!file_) return true;
  // The last piece is flushed and awaited before deciding; the file is committed only when no
  // write failed, otherwise the temporary output is discarded.
  Flush();
  WaitWritten();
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
