#include "table/TableImage.h"

#include "common/CodePage.h"
#include "table/Crc16.h"
#include "table/Sapphire.h"
#include "table/TableImageFormat.h"
#include "table/TarnSession.h"

#include <cstring>
#include <deque>
#include <optional>

using namespace tableimage;

namespace {

const QString kErrCorruption = QStringLiteral("Buffer structure corruption!");
const QString kErrPassword = QStringLiteral("Invalid password. Table cannot be open");
const QString kErrSection = QStringLiteral("Error in buffer structure (field description section)");
const QString kErrEnd = QStringLiteral("Unexpected end of buffer");

// The 38 plain key characters when the password fits the key block.
std::optional<QByteArray> TryPassword(const char* keyBlock, const QString& password) {
  const QByteArray pw = PasswordBytes(password);
  if (pw.isEmpty()) return std::nullopt;
  QByteArray key(keyBlock, kKeyTextLength);
  TSapphire(pw.constData(), static_cast<size_t>(pw.size())).Decrypt(key.data(), kKeyTextLength);
  std::uint16_t crc = Crc16Modbus(key.constData(), kKeyTextLength);
  crc = Crc16Modbus(keyBlock + kKeyTextLength, 2, crc);
  if (crc != 0 || key[0] != '{' || key[kKeyTextLength - 1] != '}') return std::nullopt;
  return key;
}

// The table's password, every remembered one, then the prompt.
std::optional<QByteArray> FindKey(const char* keyBlock, const TTableReadOptions& options, QString* password) {
  TTarnSession& session = TTarnSession::Instance();
  QStringList candidates;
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
    if (!typed) break;
    if (auto key = TryPassword(keyBlock, *typed)) {
      *password = *typed;
      return key;
    }
    session.NotifyInvalidPassword(i < attempts);
  }
  return std::nullopt;
}

bool IsDigits(const QByteArray& s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// "<origin>.<name> <code>[<size>][~<default>~<extra>]"
std::optional<TTarnField> ParseDescriptor(const QByteArray& d) {
  const qsizetype space = d.indexOf(' ');
  if (space < 0 || space + 1 >= d.size()) return std::nullopt;
  const QByteArray head = d.left(space);
  const qsizetype dot = head.indexOf('.');
  const char code = d[space + 1];
  const QByteArray tail = d.mid(space + 2);
  const qsizetype tilde = tail.indexOf('~');
  const QByteArray sizeText = tilde < 0 ? tail : tail.left(tilde);
  if (code == 's') {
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

  if (size < 5) return Failed(kErrEnd);
  const char kind = data[4];
  pos = 5;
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
    TTarnSession::Instance().RememberPassword(result.password);
    pos += kKeyBlockLength;
  }

  if (left() < 12) return Failed(kErrEnd);
  const qint32 recordCount = Get<qint32>(data + pos);
  const qint32 fieldCount = Get<qint32>(data + pos + 4);
  const qint32 sectionLength = Get<qint32>(data + pos + 8);
  pos += 12;
  result.declaredRecordCount = recordCount;
  if (sectionLength > kMaxSectionLength || sectionLength < 0 || fieldCount <= 0) return Failed(kErrCorruption);
  if (left() < sectionLength) return Failed(kErrEnd);

  // Field descriptions: fieldCount descriptors, each ended by the separator.
  TTarnFieldList& fields = result.content.fields;
  {
    const char* section = data + pos;
    qsizetype at = 0;
    for (qint32 i = 0; i < fieldCount; ++i) {
      const void* sep = std::memchr(section + at, kSeparator, static_cast<size_t>(sectionLength - at));
      if (!sep) return Failed(kErrSection);
      const qsizetype end = static_cast<const char*>(sep) - section;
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
    TSapphire(key.constData(), static_cast<size_t>(key.size())).Decrypt(plainTail.data(), static_cast<size_t>(bodySize));
    body = plainTail.constData();
  }
  qsizetype at = 0;
  auto remain = [&] { return bodySize - at; };

  const qsizetype commentThreshold = recordCount == 0 ? 3 : fieldCount;
  if (remain() >= commentThreshold && remain() >= 1 && body[at] == kCommentMark) {
    if (remain() < 3) return Failed(kErrEnd);
    const qint16 n = Get<qint16>(body + at + 1);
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
  int autoIncIndex = -1;
  for (int i = 0; i < fields.Count(); ++i) {
    if (fields[i].kind == TTarnFieldKind::AutoInc) {
      autoIncIndex = i;
      break;
    }
  }

  // A record is read into these, then becomes one block (see TTarnRecordData). The record
  // objects themselves sit in one arena shared by the records' pointers, so reading a
  // record allocates its block and nothing else.
  const int longCount = fields.LongCount();
  std::vector<char> fixedArea(static_cast<size_t>(fixedSize) + 1);
  char* fixed = fixedArea.data();
  std::vector<QByteArrayView> longs(static_cast<size_t>(longCount));
  auto arena = std::make_shared<std::deque<TTarnRecordData>>();

  TProgress progress(options.progress, recordCount);
  progress.Done(0);
  qint64 readCount = 0;
  QString recordError;
  while (remain() >= fieldCount && readCount < recordCount) {
    const qint64 recordNo = readCount + 1;
    const char* map = body + at;
    at += fieldCount;
    std::memset(fixed, 0, static_cast<size_t>(fixedSize));
    std::fill(longs.begin(), longs.end(), QByteArrayView());
    for (qint32 i = 0; i < fieldCount && recordError.isEmpty(); ++i) {
      const int m = static_cast<unsigned char>(map[i]);
      if (m == 0) continue;
      const TFieldPlan& p = plan[static_cast<size_t>(i)];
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
        if (p.wire == TWireKind::String) {
          const void* nul = std::memchr(body + at, '\0', static_cast<size_t>(n));
          if (nul) len = static_cast<const char*>(nul) - (body + at);
        }
        longs[static_cast<size_t>(p.longIndex)] = QByteArrayView(body + at, len);
        at += n;
      } else {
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
    if (!recordError.isEmpty()) break;
    ++readCount;
    TTarnRecordData rec(fixed, fixedSize, longs.data(), longCount);
    if (!options.loadFilter || options.loadFilter(rec)) {
      if (autoIncIndex >= 0) {
        const qint32 v = rec.GetInt32(fields[autoIncIndex]);
        if (records.empty() || v > result.lastAutoInc) result.lastAutoInc = v;
      }
      arena->push_back(std::move(rec));
      records.emplace_back(arena, &arena->back());
    }
    progress.Done(readCount);
  }

  if (!recordError.isEmpty()) {
    if (!options.partial) return Failed(recordError);
    result.partialFailure = true;
    result.error = recordError;
  } else if (readCount != recordCount && !options.loadFilter && !options.partial) {
    return Failed(QStringLiteral("Number of records read (%1) does not match declared record count (%2)")
                      .arg(readCount)
                      .arg(recordCount));
  }
  progress.Done(recordCount > 0 ? recordCount : 0);
  result.ok = true;
  return result;
}
