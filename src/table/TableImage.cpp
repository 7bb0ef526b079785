/*
 * Reads and writes the table image. The image is a 32-bit total length, a kind byte, a 40-byte key
 * block for protected images, a 12-byte header, the field description section, an optional comment
 * and the records. ReadTableImage walks these parts in order. It finds the key by trying passwords
 * against the key block, decrypts everything after the section, and unpacks each record's presence
 * map into fixed slots and long values. WriteTableImage measures every part first so the image is
 * allocated once, then fills it in the same order. The file functions load images with size checks
 * and save them atomically, optionally keeping a ".~d" backup.
 */
#include "table/TableImage.h"

#include "common/CodePage.h"
#include "table/Crc16.h"
#include "table/Sapphire.h"
#include "table/TarnSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Kind byte at offset 4: plain image, protected image, or an error message in place of a table.
constexpr char kKindPlain = 'S';
constexpr char kKindProtected = 'P';
constexpr char kKindError = 'E';
constexpr char kSeparator = 0x12;
constexpr char kSectionEnd = 0x14;
// A body starting with this byte carries a comment, given as a 16-bit length and that many bytes,
// before the records.
constexpr char kCommentMark = '*';
// The key text is a braced upper-case GUID of 38 characters. The key block adds its two CRC bytes,
// low byte first, to make 40.
constexpr int kKeyTextLength = 38;
constexpr int kKeyBlockLength = 40;

const QString kErrCorruption = QStringLiteral("Buffer structure corruption!");
const QString kErrPassword = QStringLiteral("Invalid password. Table cannot be open");
const QString kErrSection = QStringLiteral("Error in buffer structure (field description section)");
const QString kErrEnd = QStringLiteral("Unexpected end of buffer");

template <typename T>
T Get(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));  // the image and the supported hosts are little-endian
  return v;
}

template <typename T>
void Put(char* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// How a field's value is laid out in a record of the image.
enum class TWireKind : unsigned char { None, Int16, Int32, Int64, Float, SmallStr, String, Large };

// Boolean takes two bytes like SmallInt, Date and Time take four, and Currency and DateTime are
// eight-byte doubles. Unknown gives None, which the writer always stores as absent.
TWireKind WireKind(TTarnFieldKind k) {
  switch (k) {
    case TTarnFieldKind::SmallInt:
    case TTarnFieldKind::Boolean:
      return TWireKind::Int16;
    case TTarnFieldKind::Integer:
    case TTarnFieldKind::Date:
    case TTarnFieldKind::Time:
    case TTarnFieldKind::AutoInc:
      return TWireKind::Int32;
    case TTarnFieldKind::Int64:
      return TWireKind::Int64;
    case TTarnFieldKind::Double:
    case TTarnFieldKind::Currency:
    case TTarnFieldKind::DateTime:
      return TWireKind::Float;
    case TTarnFieldKind::SmallStr:
      return TWireKind::SmallStr;
    case TTarnFieldKind::String:
      return TWireKind::String;
    case TTarnFieldKind::Blob:
    case TTarnFieldKind::Memo:
    case TTarnFieldKind::FmtMemo:
    case TTarnFieldKind::Graphic:
      return TWireKind::Large;
    case TTarnFieldKind::Unknown:
      break;
  }
  return TWireKind::None;
}

// The per-field facts the record loops need: the wire kind, the slot's offset and size in the
// record's fixed block, and longIndex, the index into the record's long values used by String and
// Large fields.
struct TFieldPlan {
  TWireKind wire;
  int offset;
  int slotSize;
  int longIndex;
};

// Built once per read or write, so the per-record loops index a plain vector. Entry i belongs to
// field i.
std::vector<TFieldPlan> PlanFields(const TTarnFieldList& fields) {
  std::vector<TFieldPlan> plan;
  plan.reserve(static_cast<size_t>(fields.Count()));
  for (const TTarnField& f : fields.Fields()) plan.push_back({WireKind(f.kind), f.offset, f.slotSize, f.longIndex});
  return plan;
}

// Reports the rounded percentage each time it changes.
class TProgress {
 public:
  TProgress(const std::function<void(int)>& callback, qint64 total) : callback_(callback), total_(total) {}
  void Done(qint64 done) {
    if (!callback_) return;
    // Rounds to nearest: with total 3 and done 1, (100 + 1) / 3 = 33. A total of zero or below
    // reports 100 at once.
    const int pct = total_ <= 0 ? 100 : static_cast<int>((done * 100 + total_ / 2) / total_);
    if (pct != last_) {
      last_ = pct;
      callback_(pct);
    }
  }

 private:
  // A reference to the options' callback; each TProgress lives only inside the read or write call
  // that owns those options.
  const std::function<void(int)>& callback_;
  qint64 total_;
  int last_ = -1;
};

// The password's bytes in the current code page, the same conversion WriteTableImage uses for the
// key.
QByteArray PasswordBytes(const QString& password) { return CurrentCodePage()->FromUnicode(password); }

// The 38 plain key characters when the password fits the key block.
std::optional<QByteArray> TryPassword(const char* keyBlock, const QString& password) {
  const QByteArray pw = PasswordBytes(password);
  // An empty password, or one that converts to nothing, is never tried.
  if (pw.isEmpty()) return std::nullopt;
  QByteArray key(keyBlock, kKeyTextLength);
  TSapphire(pw.constData(), static_cast<size_t>(pw.size())).Decrypt(key.data(), kKeyTextLength);
  std::uint16_t crc = Crc16Modbus(key.constData(), kKeyTextLength);
  // The stored CRC follows low byte first, as WriteTableImage puts it. Running the CRC on over
  // those two bytes gives zero only when they match the decrypted text. The braces then also check
  // the GUID shape.
  crc = Crc16Modbus(keyBlock + kKeyTextLength, 2, crc);
  if (crc != 0 || key[0] != '{' || key[kKeyTextLength - 1] != '}') return std::nullopt;
  return key;
}

// The table's password, every remembered one, then the prompt.
std::optional<QByteArray> FindKey(const char* keyBlock, const TTableReadOptions& options, QString* password) {
  TTarnSession& session = TTarnSession::Instance();
  QStringList candidates;
  // The table's own password comes first. A remembered password already in the list is skipped, so
  // none is tried twice.
  if (!options.password.isEmpty()) candidates.append(options.password);
  for (const QString& p : session.RememberedPasswords()) {
    if (!candidates.contains(p)) candidates.append(p);
  }
  for (const QString& p : candidates) {
    if (auto key = TryPassword(keyBlock, p)) {
      *password = p;
      return key;
    }
  }
  const int attempts = session.MaxAttempts();
  for (int i = 1; i <= attempts; ++i) {
    const std::optional<QString> typed = session.AskPassword(options.tableName);
    // A prompt that gives nullopt ends the attempts at once.
    if (!typed) break;
    if (auto key = TryPassword(keyBlock, *typed)) {
      *password = *typed;
      return key;
    }
    // Tells the session whether another attempt follows: true before the last one, false after it.
    session.NotifyInvalidPassword(i < attempts);
  }
  return std::nullopt;
}

// An empty text passes, so an 's' descriptor with no size reaches FieldFromTypeCode with an empty
// size text.
bool IsDigits(const QByteArray& s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "<origin>.<name> <code>[<size>][~<default>~<extra>]"
std::optional<TTarnField> ParseDescriptor(const QByteArray& d) {
  const qsizetype space = d.indexOf(' ');
  // Needs a space and at least the type code after it.
  if (space < 0 || space + 1 >= d.size()) return std::nullopt;
  const QByteArray head = d.left(space);
  const qsizetype dot = head.indexOf('.');
  const char code = d[space + 1];
  const QByteArray tail = d.mid(space + 2);
  const qsizetype tilde = tail.indexOf('~');
  const QByteArray sizeText = tilde < 0 ? tail : tail.left(tilde);
  if (code == 's') {
    // An 's' size is at most nine digits, which stays below the largest 32-bit int. Any other code
    // must be followed directly by '~' or by nothing.
    if (!IsDigits(sizeText) || sizeText.size() > 9) return std::nullopt;
  } else if (!sizeText.isEmpty()) {
    return std::nullopt;
  }
  std::optional<TTarnField> f =
      FieldFromTypeCode(DecodeLegacy(dot < 0 ? head : head.mid(dot + 1)), code, QString::fromLatin1(sizeText));
  if (!f) return std::nullopt;
  f->origin = dot < 0 ? QStringLiteral("XXX") : DecodeLegacy(head.left(dot));
  if (tilde >= 0) {
    const QByteArray rest = tail.mid(tilde + 1);
    const qsizetype second = rest.indexOf('~');
    if (second < 0) {
      f->extraText = DecodeLegacy(rest);
    } else {
      f->defaultText = DecodeLegacy(rest.left(second));
      f->extraText = DecodeLegacy(rest.mid(second + 1));
    }
  }
  return f;
}

// Only error is set; every other member keeps its default.
TTableReadResult Failed(const QString& message) {
  TTableReadResult r;
  r.error = message;
  return r;
}

QString WrongLength(const char* what, const TTarnField& f, qint64 value, qint64 record) {
  return QStringLiteral("%1 '%2' has wrong length %3 in record %4").arg(QLatin1String(what), f.name).arg(value).arg(record);
}

}  // namespace

TTableReadResult ReadTableImage(const QByteArray& image, const TTableReadOptions& options) {
  const char* data = image.constData();
  const qsizetype size = image.size();
  qsizetype pos = 0;
  auto left = [&] { return size - pos; };

  // Fewer than five bytes cannot hold the length and kind byte. The stored length itself is
  // skipped, not compared with the image size.
  if (size < 5) return Failed(kErrEnd);
  const char kind = data[4];
  pos = 5;
  // The message runs up to the first zero byte, or to the end of the image when there is none.
  if (kind == kKindError) {
    const qsizetype len = static_cast<qsizetype>(strnlen(data + pos, static_cast<size_t>(left())));
    return Failed(DecodeLegacy(data + pos, len));
  }
  if (kind != kKindPlain && kind != kKindProtected) return Failed(kErrCorruption);

  TTableReadResult result;
  result.kind = kind;
  QByteArray key;
  if (kind == kKindProtected) {
    if (left() < kKeyBlockLength) return Failed(kErrEnd);
    std::optional<QByteArray> found = FindKey(data + pos, options, &result.password);
    if (!found) return Failed(kErrPassword);
    key = *found;
    // The password that opened this table is remembered in the session, so later tables can be
    // tried with it before any prompt.
    TTarnSession::Instance().RememberPassword(result.password);
    pos += kKeyBlockLength;
  }

  if (left() < 12) return Failed(kErrEnd);
  const qint32 recordCount = Get<qint32>(data + pos);
  const qint32 fieldCount = Get<qint32>(data + pos + 4);
  const qint32 sectionLength = Get<qint32>(data + pos + 8);
  pos += 12;
  result.declaredRecordCount = recordCount;
  // A field count of zero or below is rejected here, which also keeps the later divisions by
  // fieldCount off zero.
  if (sectionLength > kMaxSectionLength || sectionLength < 0 || fieldCount <= 0) return Failed(kErrCorruption);
  if (left() < sectionLength) return Failed(kErrEnd);

  // Field descriptions: fieldCount descriptors, each ended by the separator.
  TTarnFieldList& fields = result.content.fields;
  {
    const char* section = data + pos;
    qsizetype at = 0;
    for (qint32 i = 0; i < fieldCount; ++i) {
      // Each descriptor must end in a separator inside the section. Bytes after the last one, such
      // as the end byte BuildSection writes, are never looked at, and pos skips the whole declared
      // length.
      const void* sep = std::memchr(section + at, kSeparator, static_cast<size_t>(sectionLength - at));
      if (!sep) return Failed(kErrSection);
      const qsizetype end = static_cast<const char*>(sep) - section;
      // An empty descriptor, two separators in a row, is rejected.
      if (end == at) return Failed(kErrSection);
      std::optional<TTarnField> f = ParseDescriptor(QByteArray(section + at, end - at));
      if (!f) return Failed(kErrSection);
      fields.Add(std::move(*f));
      at = end + 1;
    }
    pos += sectionLength;
  }

  // The rest is decrypted into a copy; a plain image is read where it is.
  QByteArray plainTail;
  const char* body = data + pos;
  const qsizetype bodySize = left();
  if (kind == kKindProtected) {
    plainTail = QByteArray(body, bodySize);
    // The 38 key characters are the Sapphire key for everything after the section, decrypted in
    // one run from its first byte, as the writer encrypted it.
    TSapphire(key.constData(), static_cast<size_t>(key.size())).Decrypt(plainTail.data(), static_cast<size_t>(bodySize));
    body = plainTail.constData();
  }
  qsizetype at = 0;
  auto remain = [&] { return bodySize - at; };

  // The comment mark counts only when at least this many bytes remain. That is fieldCount bytes,
  // the smallest record, when records are declared, else the three bytes of the comment head. With
  // 5 fields, a body of 4 bytes starting with the mark is not read as a comment.
  const qsizetype commentThreshold = recordCount == 0 ? 3 : fieldCount;
  if (remain() >= commentThreshold && remain() >= 1 && body[at] == kCommentMark) {
    // With one or two fields the threshold can be met by fewer than three bytes, so the comment
    // head is checked again.
    if (remain() < 3) return Failed(kErrEnd);
    const qint16 n = Get<qint16>(body + at + 1);
    // A negative length is corruption, so a comment holds at most 32767 bytes.
    if (n < 0) return Failed(kErrCorruption);
    if (remain() - 3 < n) return Failed(kErrEnd);
    result.content.comment = QByteArray(body + at + 3, n);
    at += 3 + n;
  }

  const std::vector<TFieldPlan> plan = PlanFields(fields);
  const int fixedSize = fields.FixedSize();
  std::vector<TTarnRecordDataPtr>& records = result.content.records;
  // Never trust the declared count for the reservation: each record takes at least F bytes,
  // and beyond a million records the list grows as records are actually read.
  if (recordCount > 0)
    records.reserve(static_cast<size_t>(std::min<qint64>({recordCount, remain() / fieldCount, 1000000})));
  // Only the first AutoInc field is tracked.
  int autoIncIndex = -1;
  for (int i = 0; i < fields.Count(); ++i) {
    if (fields[i].kind == TTarnFieldKind::AutoInc) {
      autoIncIndex = i;
      break;
    }
  }

  TProgress progress(options.progress, recordCount);
  progress.Done(0);
  qint64 readCount = 0;
  QString recordError;
  // Reading stops at the declared count even if bytes remain, and also when fewer than fieldCount
  // bytes are left for a map.
  while (remain() >= fieldCount && readCount < recordCount) {
    const qint64 recordNo = readCount + 1;
    // Each record begins with fieldCount map bytes, one per field: 0 for absent, otherwise the
    // byte count of that field's value, which follows the map in field order.
    const char* map = body + at;
    at += fieldCount;
    auto rec = std::make_shared<TTarnRecordData>();
    // Absent fields stay zero in the fixed block and empty among the long values.
    rec->Fixed() = QByteArray(fixedSize, '\0');
    rec->Longs().resize(fields.LongCount());
    char* fixed = rec->Fixed().data();
    for (qint32 i = 0; i < fieldCount && recordError.isEmpty(); ++i) {
      const int m = static_cast<unsigned char>(map[i]);
      if (m == 0) continue;
      const TFieldPlan& p = plan[static_cast<size_t>(i)];
      // A long value has map byte 4, then a 32-bit length and that many bytes.
      if (p.wire == TWireKind::String || p.wire == TWireKind::Large) {
        if (m != 4) {
          recordError = WrongLength("Field", fields[i], m, recordNo);
          break;
        }
        if (remain() < 4) {
          recordError = kErrEnd;
          break;
        }
        const qint32 n = Get<qint32>(body + at);
        at += 4;
        if (p.wire == TWireKind::String && (n < 0 || n > kMaxStringValueLength)) {
          recordError = WrongLength("String field", fields[i], n, recordNo);
          break;
        }
        if (p.wire == TWireKind::Large && (n < 0 || n > kMaxBlobValueLength)) {
          recordError = WrongLength("BLOB field", fields[i], n, recordNo);
          break;
        }
        if (remain() < n) {
          recordError = kErrEnd;
          break;
        }
        qsizetype len = n;
        // A String value ends at its first zero byte and the bytes after it are skipped. A Large
        // value keeps all n bytes.
        if (p.wire == TWireKind::String) {
          const void* nul = std::memchr(body + at, '\0', static_cast<size_t>(n));
          if (nul) len = static_cast<const char*>(nul) - (body + at);
        }
        rec->Longs()[p.longIndex] = QByteArray(body + at, len);
        at += n;
      } else {
        // A fixed value may be shorter than its slot and fills it from the start. Map byte 2 for a
        // 4-byte Int32 slot sets only the low two bytes, leaving the upper two zero.
        if (m > p.slotSize) {
          recordError = WrongLength("Field", fields[i], m, recordNo);
          break;
        }
        if (remain() < m) {
          recordError = kErrEnd;
          break;
        }
        std::memcpy(fixed + p.offset, body + at, static_cast<size_t>(m));
        at += m;
      }
    }
    // A record with an error is neither counted nor kept.
    if (!recordError.isEmpty()) break;
    ++readCount;
    // A record the filter drops still counts in readCount, so record numbers in messages and
    // progress follow the image.
    if (!options.loadFilter || options.loadFilter(*rec)) {
      if (autoIncIndex >= 0) {
        const qint32 v = rec->GetInt32(fields[autoIncIndex]);
        // lastAutoInc is the largest value among kept records; the first kept record sets it
        // whatever it held before.
        if (records.empty() || v > result.lastAutoInc) result.lastAutoInc = v;
      }
      records.push_back(std::move(rec));
    }
    progress.Done(readCount);
  }

  if (!recordError.isEmpty()) {
    // With partial set, the records read before the faulty one are kept, ok is set, and error
    // carries the message next to partialFailure.
    if (!options.partial) return Failed(recordError);
    result.partialFailure = true;
    result.error = recordError;
  } else if (readCount != recordCount && !options.loadFilter && !options.partial) {
    return Failed(QStringLiteral("Number of records read (%1) does not match declared record count (%2)")
                      .arg(readCount)
                      .arg(recordCount));
  }
  // Reports 100 at the end; a declared count of zero already reported it at the start.
  progress.Done(recordCount > 0 ? recordCount : 0);
  result.ok = true;
  return result;
}

// ---------------------------------------------------------------------------------------
// Writing

bool CheckValueFits(const TTarnField& field, const QByteArray& bytes, QString* error) {
  // Measures a SmallStr or String value up to its first zero byte, as the writer stores it, and a
  // Large value by its full size. Fixed-size kinds always fit. error may be null.
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  switch (WireKind(field.kind)) {
    case TWireKind::SmallStr: {
      const qsizetype nul = bytes.indexOf('\0');
      const qsizetype n = nul < 0 ? bytes.size() : nul;
      if (n > field.size)
        return fail(QStringLiteral("Value of field '%1' is too long (%2 characters, at most %3)")
                        .arg(field.name)
                        .arg(n)
                        .arg(field.size));
      return true;
    }
    case TWireKind::String: {
      const qsizetype nul = bytes.indexOf('\0');
      const qsizetype n = nul < 0 ? bytes.size() : nul;
      if (n > kMaxStringValueLength)
        return fail(QStringLiteral("Value of field '%1' is too long (%2 characters, at most %3)")
                        .arg(field.name)
                        .arg(n)
                        .arg(kMaxStringValueLength));
      return true;
    }
    case TWireKind::Large:
      if (bytes.size() > kMaxBlobValueLength)
        return fail(QStringLiteral("Value of field '%1' is too large (%2 bytes, at most %3)")
                        .arg(field.name)
                        .arg(bytes.size())
                        .arg(kMaxBlobValueLength));
      return true;
    default:
      return true;
  }
}

namespace {

// Either byte inside a descriptor would end it or the section early when read back.
bool HasSectionBytes(const QByteArray& s) { return s.contains(kSeparator) || s.contains(kSectionEnd); }

// The descriptors of all fields, each followed by the separator, then the end byte.
bool BuildSection(const TTarnFieldList& fields, bool withExtras, QByteArray* out, QString* error) {
  // withExtras false writes origin "XXX" and no default or extra text, as CreateEmptyImage needs.
  QByteArray s;
  for (const TTarnField& f : fields.Fields()) {
    QString name = f.name;
    // Spaces become underscores because the first space ends the name when the descriptor is read.
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QByteArray origin = withExtras ? EncodeLegacy(f.origin) : QByteArrayLiteral("XXX");
    const QByteArray nameBytes = EncodeLegacy(name);
    const QByteArray def = withExtras ? EncodeLegacy(f.defaultText) : QByteArray();
    const QByteArray extra = withExtras ? EncodeLegacy(f.extraText) : QByteArray();
    // The reader splits the origin off at the first dot and the type code at the first space, so
    // neither may appear in an origin.
    if (origin.contains('.') || origin.contains(' ') || HasSectionBytes(origin)) {
      *error = QStringLiteral("Origin '%1' of field '%2' cannot be stored").arg(f.origin, f.name);
      return false;
    }
    if (HasSectionBytes(nameBytes)) {
      *error = QStringLiteral("Field name '%1' cannot be stored").arg(f.name);
      return false;
    }
    // A '~' in the default would be read as the split into default and extra. The extra may hold
    // '~', since the reader takes everything after the second one.
    if (def.contains('~') || HasSectionBytes(def) || HasSectionBytes(extra)) {
      *error = QStringLiteral("Default or extra text of field '%1' cannot be stored").arg(f.name);
      return false;
    }
    // A SmallStr slot is one byte longer than its size, to hold the terminator.
    if (f.kind == TTarnFieldKind::SmallStr && (f.size < 0 || f.size > kMaxSmallStrSize || f.slotSize != f.size + 1)) {
      *error = QStringLiteral("Field '%1' has an invalid size %2").arg(f.name).arg(f.size);
      return false;
    }
    if (f.kind == TTarnFieldKind::String && f.size < 0) {
      *error = QStringLiteral("Field '%1' has an invalid size %2").arg(f.name).arg(f.size);
      return false;
    }
    s += origin;
    s += '.';
    s += nameBytes;
    s += ' ';
    s += f.TypeCode();
    // Only a String field writes its size after the type code.
    if (f.kind == TTarnFieldKind::String) s += QByteArray::number(f.size);
    // The '~' parts are written when either text is present; an empty default with extra "y" gives
    // "~~y".
    if (!def.isEmpty() || !extra.isEmpty()) {
      s += '~';
      s += def;
      s += '~';
      s += extra;
    }
    s += kSeparator;
  }
  // The end byte is counted in the section length stored in the header.
  s += kSectionEnd;
  if (s.size() > kMaxSectionLength) {
    *error = QStringLiteral("Field descriptions are too long (%1 bytes, at most %2)").arg(s.size()).arg(kMaxSectionLength);
    return false;
  }
  *out = s;
  return true;
}

qsizetype StringLength(const QByteArray& v) {
  const void* nul = std::memchr(v.constData(), '\0', static_cast<size_t>(v.size()));
  return nul ? static_cast<const char*>(nul) - v.constData() : v.size();
}

// Bytes the record takes in the image (presence map and values); -1 with *error when a
// value breaks a limit of the format.
qint64 RecordSize(const TTarnFieldList& fields, const std::vector<TFieldPlan>& plan, const TTarnRecordData& rec,
                  qint64 recordNo, QString* error) {
  // Map bytes, one per field, plus the value bytes. Zero numbers and empty texts cost nothing
  // because they are stored as absent. This must match WriteRecord byte for byte, since the image
  // is allocated from these totals.
  if (rec.Fixed().size() != fields.FixedSize() || rec.Longs().size() != fields.LongCount()) {
    *error = QStringLiteral("Record %1 does not match the fields of the table").arg(recordNo);
    return -1;
  }
  const char* fixed = rec.Fixed().constData();
  qint64 total = static_cast<qint64>(plan.size());
  for (size_t i = 0; i < plan.size(); ++i) {
    const TFieldPlan& p = plan[i];
    switch (p.wire) {
      case TWireKind::None:
        break;
      case TWireKind::Int16:
        // A zero value is stored as absent; the reader leaves the slot zero, so the same value
        // comes back.
        if (Get<qint16>(fixed + p.offset) != 0) total += 2;
        break;
      case TWireKind::Int32:
        if (Get<qint32>(fixed + p.offset) != 0) total += 4;
        break;
      case TWireKind::Int64:
        if (Get<qint64>(fixed + p.offset) != 0) total += 8;
        break;
      case TWireKind::Float:
        // -0.0 compares equal to 0.0, so it is stored as absent and read back as +0.0.
        if (Get<double>(fixed + p.offset) != 0.0) total += 8;
        break;
      case TWireKind::SmallStr:
        // A slot read from a file may be full (no terminator); the reader accepts that.
        total += static_cast<qint64>(strnlen(fixed + p.offset, static_cast<size_t>(p.slotSize)));
        break;
      case TWireKind::String: {
        const qsizetype n = StringLength(rec.Longs()[p.longIndex]);
        if (n > kMaxStringValueLength) {
          CheckValueFits(fields[static_cast<int>(i)], rec.Longs()[p.longIndex], error);
          *error = QStringLiteral("Record %1: %2").arg(recordNo).arg(*error);
          return -1;
        }
        if (n > 0) total += 4 + n;
        break;
      }
      case TWireKind::Large: {
        const qsizetype n = rec.Longs()[p.longIndex].size();
        if (n > kMaxBlobValueLength) {
          CheckValueFits(fields[static_cast<int>(i)], rec.Longs()[p.longIndex], error);
          *error = QStringLiteral("Record %1: %2").arg(recordNo).arg(*error);
          return -1;
        }
        if (n > 0) total += 4 + n;
        break;
      }
    }
  }
  return total;
}

// Writes the map first, then the values in field order, and returns the end. Example: an Int32
// field holding 7, an empty String and a SmallStr "AB" give map 04 00 02, then 07 00 00 00 and
// "AB". That is 9 bytes, as RecordSize counts.
char* WriteRecord(const std::vector<TFieldPlan>& plan, const TTarnRecordData& rec, char* out) {
  char* map = out;
  char* p = out + plan.size();
  const char* fixed = rec.Fixed().constData();
  for (size_t i = 0; i < plan.size(); ++i) {
    const TFieldPlan& f = plan[i];
    unsigned char m = 0;
    switch (f.wire) {
      case TWireKind::None:
        break;
      case TWireKind::Int16:
        if (Get<qint16>(fixed + f.offset) != 0) m = 2;
        break;
      case TWireKind::Int32:
        if (Get<qint32>(fixed + f.offset) != 0) m = 4;
        break;
      case TWireKind::Int64:
        if (Get<qint64>(fixed + f.offset) != 0) m = 8;
        break;
      case TWireKind::Float:
        if (Get<double>(fixed + f.offset) != 0.0) m = 8;
        break;
      case TWireKind::SmallStr:
        // strnlen bounded by the slot accepts a full slot with no terminator.
        m = static_cast<unsigned char>(strnlen(fixed + f.offset, static_cast<size_t>(f.slotSize)));
        break;
      case TWireKind::String:
      case TWireKind::Large: {
        const QByteArray& v = rec.Longs()[f.longIndex];
        const qsizetype n = f.wire == TWireKind::String ? StringLength(v) : v.size();
        if (n > 0) {
          Put<qint32>(p, static_cast<qint32>(n));
          std::memcpy(p + 4, v.constData(), static_cast<size_t>(n));
          p += 4 + n;
          m = 4;
        }
        // The long value is already copied above, so continue skips the fixed-slot copy below.
        map[i] = static_cast<char>(m);
        continue;
      }
    }
    if (m) {
      std::memcpy(p, fixed + f.offset, m);
      p += m;
    }
    map[i] = static_cast<char>(m);
  }
  return p;
}

// Record count, field count and section length.
QByteArray HeaderBytes(qint32 records, qint32 fieldCount, const QByteArray& section) {
  // The section length includes the end byte BuildSection appends.
  QByteArray h(12, '\0');
  Put<qint32>(h.data(), records);
  Put<qint32>(h.data() + 4, fieldCount);
  Put<qint32>(h.data() + 8, static_cast<qint32>(section.size()));
  return h;
}

}  // namespace

// Fails with *error set, when error is not null, and *out untouched. On success *out is the whole
// image.
bool WriteTableImage(const TTableImageContent& content, const TTableWriteOptions& options, QByteArray* out,
                     QString* error) {
  QString err;
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  const TTarnFieldList& fields = content.fields;
  if (fields.Count() == 0) return fail(QStringLiteral("Error creating table (no field descriptions)"));
  QByteArray section;
  if (!BuildSection(fields, true, &section, &err)) return fail(err);
  if (content.comment && content.comment->size() > kMaxCommentLength)
    return fail(QStringLiteral("Table comment is too long (%1 bytes, at most %2)")
                    .arg(content.comment->size())
                    .arg(kMaxCommentLength));
  // An empty password writes a plain image.
  const bool protect = !options.password.isEmpty();
  const QByteArray password = protect ? PasswordBytes(options.password) : QByteArray();
  // A character the code page lacks would turn into "?" and make different passwords equal.
  if (protect && !CurrentCodePage()->CanEncode(options.password))
    return fail(QStringLiteral("Password has characters that code page %1 cannot store").arg(CurrentCodePage()->Name()));
  if (protect && password.size() > kMaxPasswordLength)
    return fail(QStringLiteral("Password is too long (at most %1 characters)").arg(kMaxPasswordLength));
  // The record count must fit the header's 32-bit field.
  if (content.records.size() > static_cast<size_t>(std::numeric_limits<qint32>::max()))
    return fail(QStringLiteral("Too many records (%1)").arg(content.records.size()));

  const std::vector<TFieldPlan> plan = PlanFields(fields);
  // Length and kind byte, key block when protected, header and section; a comment adds its 3-byte
  // head and its bytes.
  qint64 total = 5 + (protect ? kKeyBlockLength : 0) + 12 + section.size();
  if (content.comment) total += 3 + content.comment->size();
  for (size_t i = 0; i < content.records.size(); ++i) {
    const TTarnRecordData* rec = content.records[i].get();
    if (!rec) return fail(QStringLiteral("Record %1 has no data").arg(i + 1));
    const qint64 n = RecordSize(fields, plan, *rec, static_cast<qint64>(i) + 1, &err);
    if (n < 0) return fail(err);
    total += n;
    // Checked after each record, so an oversized table stops early without measuring the rest.
    if (total > kMaxImageSize) return fail(QStringLiteral("Table is too large to be written (more than %1 bytes)").arg(kMaxImageSize));
  }

  // Left uninitialized because every byte is written below; the Q_ASSERT after the records checks
  // that the end is reached exactly.
  QByteArray image(static_cast<qsizetype>(total), Qt::Uninitialized);
  char* p = image.data();
  // The stored length is the size of the whole image.
  Put<qint32>(p, static_cast<qint32>(total));
  p[4] = protect ? kKindProtected : kKindPlain;
  p += 5;
  QByteArray keyText;
  if (protect) {
    const QUuid guid = options.guidSource ? options.guidSource() : QUuid::createUuid();
    // Each write takes a fresh GUID, unless guidSource supplies one, so saving the same table
    // twice gives different keys.
    keyText = guid.toString(QUuid::WithBraces).toUpper().toLatin1();
    // The CRC covers the plain key text and is stored low byte first after the encrypted text, the
    // layout TryPassword checks.
    const std::uint16_t crc = Crc16Modbus(keyText.constData(), static_cast<size_t>(keyText.size()));
    std::memcpy(p, keyText.constData(), kKeyTextLength);
    // The password encrypts only the key text. The tail is encrypted with the key text itself, so
    // the password is needed only to recover that key.
    TSapphire(password.constData(), static_cast<size_t>(password.size())).Encrypt(p, kKeyTextLength);
    p[kKeyTextLength] = static_cast<char>(crc & 0xFF);
    p[kKeyTextLength + 1] = static_cast<char>(crc >> 8);
    p += kKeyBlockLength;
  }
  const QByteArray header = HeaderBytes(static_cast<qint32>(content.records.size()), fields.Count(), section);
  std::memcpy(p, header.constData(), 12);
  p += 12;
  std::memcpy(p, section.constData(), static_cast<size_t>(section.size()));
  p += section.size();
  // Encryption starts here, at the comment and records, which is where the reader starts
  // decrypting.
  char* const tail = p;
  if (content.comment) {
    *p++ = kCommentMark;
    Put<qint16>(p, static_cast<qint16>(content.comment->size()));
    std::memcpy(p + 2, content.comment->constData(), static_cast<size_t>(content.comment->size()));
    p += 2 + content.comment->size();
  }
  TProgress progress(options.progress, static_cast<qint64>(content.records.size()));
  progress.Done(0);
  for (size_t i = 0; i < content.records.size(); ++i) {
    p = WriteRecord(plan, *content.records[i], p);
    progress.Done(static_cast<qint64>(i) + 1);
  }
  progress.Done(static_cast<qint64>(content.records.size()));
  Q_ASSERT(p == image.data() + image.size());
  // Done after every record is written, over the whole tail in one run, since each byte's
  // keystream depends on all the bytes before it.
  if (protect) {
    TSapphire(keyText.constData(), static_cast<size_t>(keyText.size()))
        .Encrypt(tail, static_cast<size_t>(image.data() + image.size() - tail));
  }
  *out = std::move(image);
  return true;
}

// A plain image with no records and no comment. Its stored length is 5 + 12 + section size. The
// section omits origins, defaults and extra texts.
bool CreateEmptyImage(const TTarnFieldList& fields, QByteArray* out, QString* error) {
  if (fields.Count() == 0) {
    if (error) *error = QStringLiteral("Error creating table (no field descriptions)");
    return false;
  }
  QByteArray section;
  QString err;
  if (!BuildSection(fields, false, &section, &err)) {
    if (error) *error = err;
    return false;
  }
  QByteArray image(5, '\0');
  Put<qint32>(image.data(), static_cast<qint32>(17 + section.size()));
  image[4] = kKindPlain;
  image += HeaderBytes(0, fields.Count(), section);
  image += section;
  *out = std::move(image);
  return true;
}

// ---------------------------------------------------------------------------------------
// Files

QString BackupPathFor(const QString& path) {
  // Replaces the last extension with ".~d": "tables/log.tbl" gives "tables/log.~d" and "a.b.c"
  // gives "a.b.~d". A name with no dot simply gets ".~d" appended.
  const QFileInfo info(path);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot < 0 ? name : name.left(dot);
  const QString folder = path.left(path.size() - name.size());
  return folder + base + QStringLiteral(".~d");
}

namespace {
bool WriteAtomically(const QByteArray& bytes, const QString& path, QString* error) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves the existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    *error = QStringLiteral("Error saving file %1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    *error = QStringLiteral("Error saving file %1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    // Marks the write as failed, so the temporary file is discarded and the target stays
    // untouched.
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    *error = QStringLiteral("Error saving file %1: %2").arg(QFileInfo(path).absoluteFilePath(), file.errorString());
    return false;
  }
  return true;
}
}  // namespace

bool SaveImageToFile(const QByteArray& image, const QString& path, bool autoBackup, QString* error) {
  QString err;
  // A backup is made only when the file exists. If the old file cannot be read or the backup
  // cannot be written, nothing is saved.
  if (autoBackup && QFileInfo(path).isFile()) {
    // The old file is copied the same atomic way, so an interrupted backup never leaves a
    // broken ".~d" in place of the previous good one.
    QByteArray old;
    if (!LoadImageFile(path, &old, &err) || !WriteAtomically(old, BackupPathFor(path), &err)) {
      if (error) *error = err;
      return false;
    }
  }
  if (!WriteAtomically(image, path, &err)) {
    if (error) *error = err;
    return false;
  }
  return true;
}

bool LoadImageFile(const QString& path, QByteArray* out, QString* error) {
  const QString full = QFileInfo(path).absoluteFilePath();
  QFile file(path);
  // The size is checked before reading and again after, since the file may have grown in between.
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxImageSize) {
    if (error) *error = QStringLiteral("Error opening file %1").arg(full);
    return false;
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError || bytes.size() > kMaxImageSize) {
    if (error) *error = QStringLiteral("Error opening file %1").arg(full);
    return false;
  }
  *out = std::move(bytes);
  return true;
}
