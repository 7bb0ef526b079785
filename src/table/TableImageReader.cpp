#include "table/TableImage.h"

#include "common/CodePage.h"
#include "table/BigBuffer.h"
#include "table/Crc16.h"
#include "table/Sapphire.h"
#include "table/TableImageFormat.h"
#include "table/TarnError.h"
#include "table/TarnSession.h"

#include <cstring>
#include <deque>
#include <future>
#include <limits>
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

// Why a record could not be read, found by ScanRecord.
struct TRecordFault {
  enum Kind { None, FieldLength, StringLength, BlobLength, End } kind = None;
  int field = 0;
  qint64 value = 0;
};

QString FaultMessage(const TRecordFault& f, const TTarnFieldList& fields, qint64 recordNo) {
  switch (f.kind) {
    case TRecordFault::FieldLength: return WrongLength("Field", fields[f.field], f.value, recordNo);
    case TRecordFault::StringLength: return WrongLength("String field", fields[f.field], f.value, recordNo);
    case TRecordFault::BlobLength: return WrongLength("BLOB field", fields[f.field], f.value, recordNo);
    case TRecordFault::End: return kErrEnd;
    case TRecordFault::None: break;
  }
  return QString();
}

// Checks the record at `at` (the caller has checked that its field map is there) field by
// field and moves `at` past it; says what is wrong at the first fault.
TRecordFault ScanRecord(const char* body, qsizetype bodySize, qsizetype& at, const TFieldPlan* plan, qint32 fieldCount,
                        qint64& longBytes) {
  const char* map = body + at;
  at += fieldCount;
  longBytes = 0;
  for (qint32 i = 0; i < fieldCount; ++i) {
    const int m = static_cast<unsigned char>(map[i]);
    if (m == 0) continue;
    const TFieldPlan& p = plan[i];
    if (p.wire == TWireKind::String || p.wire == TWireKind::Large) {
      if (m != 4) return {TRecordFault::FieldLength, i, m};
      if (bodySize - at < 4) return {TRecordFault::End, i, 0};
      const qint32 n = Get<qint32>(body + at);
      at += 4;
      if (p.wire == TWireKind::String && (n < 0 || n > kMaxStringValueLength)) return {TRecordFault::StringLength, i, n};
      if (p.wire == TWireKind::Large && (n < 0 || n > kMaxBlobValueLength)) return {TRecordFault::BlobLength, i, n};
      if (bodySize - at < n) return {TRecordFault::End, i, 0};
      longBytes += n;
      at += n;
    } else {
      if (m > p.slotSize) return {TRecordFault::FieldLength, i, m};
      if (bodySize - at < m) return {TRecordFault::End, i, 0};
      at += m;
    }
  }
  return {};
}

// What the quick check of a record needs, worked out once from the field list.
struct TScanPlan {
  std::vector<unsigned char> limit;  // the largest map byte each field may have
  std::vector<int> longFields;       // String and large-object fields, in field order
};

TScanPlan MakeScanPlan(const std::vector<TFieldPlan>& plan) {
  TScanPlan s;
  for (size_t i = 0; i < plan.size(); ++i) {
    const bool isLong = plan[i].wire == TWireKind::String || plan[i].wire == TWireKind::Large;
    s.limit.push_back(static_cast<unsigned char>(isLong ? 4 : std::min(plan[i].slotSize, 255)));
    if (isLong) s.longFields.push_back(static_cast<int>(i));
  }
  return s;
}

// The sum of n bytes, eight at a time: the bytes are added in pairs into 16-bit lanes,
// and one multiplication adds the four lanes into the top one.
unsigned SumBytes(const unsigned char* p, int n) {
  unsigned sum = 0;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    quint64 w;
    std::memcpy(&w, p + i, 8);
    w = (w & 0x00FF00FF00FF00FFull) + ((w >> 8) & 0x00FF00FF00FF00FFull);
    sum += static_cast<unsigned>((w * 0x0001000100010001ull) >> 48);
  }
  for (; i < n; ++i) sum += p[i];
  return sum;
}

// The quick form of ScanRecord<false> for the common case of a sound record: every map byte
// within its field's limit is checked in one pass the compiler vectorises, and the values
// are stepped over by sums of map bytes, reading only the long values' lengths. Returns
// false, with `at` unchanged, when anything is off; ScanRecord then finds out exactly what.
// On success adds the record's long bytes to `longBytes`.
bool QuickScan(const char* body, qsizetype bodySize, qsizetype& at, const TFieldPlan* plan, qint32 fieldCount,
               const TScanPlan& scan, qint64& longBytes) {
  const auto* __restrict map = reinterpret_cast<const unsigned char*>(body + at);
  const unsigned char* __restrict limit = scan.limit.data();
  unsigned char bad = 0;
  for (qint32 i = 0; i < fieldCount; ++i) bad |= static_cast<unsigned char>(map[i] > limit[i]);
  if (bad) return false;
  // A long value's length follows the values of the fields before it: their map bytes
  // (4 for a long one) plus the long values before it.
  const qsizetype values = at + fieldCount;
  qint64 longs = 0;
  for (const int f : scan.longFields) {
    const unsigned m = map[f];
    if (m == 0) continue;
    const qsizetype pos = values + SumBytes(map, f) + longs;
    if (m != 4 || bodySize - pos < 4) return false;
    const qint32 n = Get<qint32>(body + pos);
    const qint64 most = plan[f].wire == TWireKind::String ? kMaxStringValueLength : kMaxBlobValueLength;
    if (n < 0 || n > most) return false;
    if (bodySize - pos - 4 < n) return false;
    longs += n;
  }
  const qsizetype end = values + SumBytes(map, fieldCount) + longs;
  if (end > bodySize) return false;
  at = end;
  longBytes = longs;
  return true;
}

// Below this many records one thread builds them: a thread costs more than it saves.
constexpr qint64 kParallelReadMinimum = 16384;

// Where each checked record starts, and how many bytes its long values take in the file.
struct TRecordSpan {
  qsizetype start;
  qint64 longBytes;
};

// What DecodeRecords needs to build records from checked positions.
struct TDecodeJob {
  const char* body;
  const TFieldPlan* plan;
  qint32 fieldCount;
  int fixedSize, longCount, autoIncIndex;
  const TTarnFieldList* fields;
  const std::vector<TRecordSpan>* spans;
};

struct TDecodeResult {
  bool any = false;         // a record was kept
  qint32 lastAutoInc = 0;   // the largest AutoInc value of the records kept
};

// memcpy for the short values of fixed slots, without a call: two overlapping copies of
// 8 or 4 bytes cover 4 to 16 bytes exactly.
inline void CopyShort(char* to, const char* from, int n) {
  if (n >= 8 && n <= 16) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n < 4) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
  } else {
    std::memcpy(to, from, static_cast<size_t>(n));
  }
}

// What the records of one decoding pass live in: the record objects, and one buffer for
// all their blocks. The records' shared pointers share it, so it goes when the last of them
// goes; the records go before the buffer their blocks are in.
struct TRecordArena {
  std::unique_ptr<TBigBuffer> slab;
  std::deque<TTarnRecordData> records;
};

qint64 BlockSize(const TDecodeJob& job, const TRecordSpan& span) {
  return job.fixedSize + 4 * (qint64{job.longCount} + 1) + span.longBytes;
}

// Builds a checked record straight into its block (see TTarnRecordData) at `place`: fixed
// slots, the starts of the long values, the long values (a String up to its first NUL).
// Returns the block's size, at most BlockSize.
qint64 DecodeRecord(const TDecodeJob& job, const TRecordSpan& span, char* place) {
  const qint64 startsBytes = 4 * (qint64{job.longCount} + 1);
  if (span.longBytes > std::numeric_limits<std::uint32_t>::max())
    throw ETarnError(QStringLiteral("Record is too large (%1 bytes of long values)").arg(span.longBytes));
  char* fixed = place;
  std::memset(fixed, 0, static_cast<size_t>(job.fixedSize));
  char* starts = fixed + job.fixedSize;
  char* values = starts + startsBytes;
  std::uint32_t used = 0;  // long bytes written so far
  int nextStart = 0;       // long values before this one have their start written
  const char* map = job.body + span.start;
  const char* at = map + job.fieldCount;
  for (qint32 i = 0; i < job.fieldCount; ++i) {
    if (i + 8 <= job.fieldCount) {  // eight empty fields at once
      quint64 eight;
      std::memcpy(&eight, map + i, 8);
      if (eight == 0) {
        i += 7;
        continue;
      }
    }
    const int m = static_cast<unsigned char>(map[i]);
    if (m == 0) continue;
    const TFieldPlan& p = job.plan[i];
    if (p.wire == TWireKind::String || p.wire == TWireKind::Large) {
      const qint32 n = Get<qint32>(at);
      at += 4;
      qsizetype len = n;
      if (p.wire == TWireKind::String) {
        const void* nul = std::memchr(at, '\0', static_cast<size_t>(n));
        if (nul) len = static_cast<const char*>(nul) - at;
      }
      // Long values come in field order, which is the order of their numbers.
      for (; nextStart <= p.longIndex; ++nextStart) std::memcpy(starts + 4 * nextStart, &used, 4);
      std::memcpy(values + used, at, static_cast<size_t>(len));
      used += static_cast<std::uint32_t>(len);
      at += n;
    } else {
      CopyShort(fixed + p.offset, at, m);
      at += m;
    }
  }
  for (; nextStart <= job.longCount; ++nextStart) std::memcpy(starts + 4 * nextStart, &used, 4);
  return job.fixedSize + startsBytes + used;  // less than BlockSize when a String held a NUL
}

// Builds records [from, to) into `out`. The record objects and their blocks sit in one
// arena their shared pointers share, so reading allocates per pass, not per record.
TDecodeResult DecodeRecords(const TDecodeJob& job, size_t from, size_t to, std::vector<TTarnRecordDataPtr>& out,
                            const std::function<bool(const TTarnRecordData&)>* filter,
                            const std::function<void(qint64, qint64)>& progress) {
  auto arena = std::make_shared<TRecordArena>();
  qint64 total = 0;
  for (size_t r = from; r < to; ++r) total += BlockSize(job, (*job.spans)[r]);
  if (total > 0) arena->slab = std::make_unique<TBigBuffer>(static_cast<size_t>(total));
  char* place = total > 0 ? arena->slab->Data() : nullptr;
  TDecodeResult result;
  for (size_t r = from; r < to; ++r) {
    const qint64 size = DecodeRecord(job, (*job.spans)[r], place);
    TTarnRecordData rec = TTarnRecordData::FromBlock(QByteArray::fromRawData(place, static_cast<qsizetype>(size)),
                                                     job.fixedSize, job.longCount);
    if (filter && *filter && !(*filter)(rec)) continue;  // the next record takes its place
    place += size;
    if (job.autoIncIndex >= 0) {
      const qint32 v = rec.GetInt32((*job.fields)[job.autoIncIndex]);
      if (!result.any || v > result.lastAutoInc) result.lastAutoInc = v;
    }
    result.any = true;
    arena->records.push_back(std::move(rec));
    out.emplace_back(arena, &arena->records.back());
    if (progress) progress(static_cast<qint64>(r - from + 1), static_cast<qint64>(to - from));
  }
  return result;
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
  if (options.fieldsOnly) {
    result.ok = true;
    return result;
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
  const int longCount = fields.LongCount();
  int autoIncIndex = -1;
  for (int i = 0; i < fields.Count(); ++i) {
    if (fields[i].kind == TTarnFieldKind::AutoInc) {
      autoIncIndex = i;
      break;
    }
  }

  // First every record is checked and where it starts noted; only the field maps and the
  // long values' lengths are read for that. Then the records are built, a large table in
  // two halves on two threads (see DecodeRecords).
  TProgress progress(options.progress, recordCount);
  progress.Done(0);
  const TScanPlan scanPlan = MakeScanPlan(plan);
  std::vector<TRecordSpan> spans;
  // Never trust the declared count for the reservation: each record takes at least F bytes,
  // and beyond a million records the list grows as records are actually read.
  if (recordCount > 0)
    spans.reserve(static_cast<size_t>(std::min<qint64>({recordCount, remain() / fieldCount, 1000000})));
  // A repair or a partial read goes on past the declared count while whole records follow.
  const bool readPast = options.beyondDeclaredCount || options.partial;
  QString recordError;
  while (remain() >= fieldCount && (readPast || static_cast<qint64>(spans.size()) < recordCount)) {
    const bool pastDeclared = static_cast<qint64>(spans.size()) >= recordCount;
    TRecordSpan span{at, 0};
    if (!QuickScan(body, bodySize, at, plan.data(), fieldCount, scanPlan, span.longBytes)) {
      const TRecordFault fault = ScanRecord(body, bodySize, at, plan.data(), fieldCount, span.longBytes);
      if (fault.kind != TRecordFault::None) {
        if (pastDeclared) {
          at = span.start;  // what follows the declared records is no record: it stays unread
          break;
        }
        recordError = FaultMessage(fault, fields, static_cast<qint64>(spans.size()) + 1);
        break;
      }
    }
    spans.push_back(span);
    // The check is about a third of the work: it reports the first third of the progress.
    progress.Done(static_cast<qint64>(spans.size()) / 3);
  }
  const qint64 readCount = static_cast<qint64>(spans.size());
  // Whole records after the declared ones mean a header whose count is too low: counted
  // here, they make the read fail rather than drop them (a save would lose them for good).
  qint64 heldCount = readCount;
  if (recordError.isEmpty() && !readPast) {
    qsizetype probe = at;
    while (bodySize - probe >= fieldCount) {
      qint64 longBytes = 0;
      if (!QuickScan(body, bodySize, probe, plan.data(), fieldCount, scanPlan, longBytes) &&
          ScanRecord(body, bodySize, probe, plan.data(), fieldCount, longBytes).kind != TRecordFault::None)
        break;
      ++heldCount;
    }
  }
  const QString countMessage = QStringLiteral("Number of records read (%1) does not match declared record count (%2)")
                                   .arg(heldCount)
                                   .arg(recordCount);
  // The image's own total length (its first four bytes) against the bytes there are.
  const qint64 declaredLength = Get<qint32>(data);
  const QString lengthMessage =
      QStringLiteral("Declared table length (%1) does not match the length read (%2)").arg(declaredLength).arg(size);
  if (!recordError.isEmpty()) {
    if (!options.partial) return Failed(recordError);
    result.partialFailure = true;
    result.error = recordError;
  } else if (heldCount > readCount) {
    TTableReadResult failed = Failed(countMessage);
    failed.countDisagrees = true;
    failed.declaredRecordCount = recordCount;
    return failed;
  } else if (readCount != recordCount) {
    if (readPast && readCount > recordCount) {
      result.countDisagrees = true;
      if (options.partial) {
        result.partialFailure = true;
        result.error = countMessage;
      }
    } else if (options.beyondDeclaredCount) {
      result.countDisagrees = true;  // a repair keeps the records there are
    } else if (!options.loadFilter && !options.partial) {
      return Failed(countMessage);
    }
  }
  if (recordError.isEmpty() && declaredLength != size) {
    if (!readPast) {
      TTableReadResult failed = Failed(lengthMessage);
      failed.countDisagrees = true;
      failed.declaredRecordCount = recordCount;
      return failed;
    }
    result.countDisagrees = true;
    if (options.partial && !result.partialFailure) {
      result.partialFailure = true;
      result.error = lengthMessage;
    }
  }

  TDecodeJob job{body, plan.data(), fieldCount, fixedSize, longCount, autoIncIndex, &fields, &spans};
  std::vector<TTarnRecordDataPtr>& records = result.content.records;
  const auto mainProgress = [&](qint64 done, qint64 total) {
    progress.Done(readCount / 3 + (total > 0 ? done * (readCount - readCount / 3) / total : 0));
  };
  if (options.loadFilter || readCount < kParallelReadMinimum) {
    // A load filter is the caller's code: it runs on this thread only.
    records.reserve(static_cast<size_t>(readCount));
    const TDecodeResult r = DecodeRecords(job, 0, static_cast<size_t>(readCount), records, &options.loadFilter, mainProgress);
    result.lastAutoInc = r.lastAutoInc;
  } else {
    records.resize(static_cast<size_t>(readCount));
    const size_t half = static_cast<size_t>(readCount) / 2;
    std::vector<TTarnRecordDataPtr> secondRecords;
    secondRecords.reserve(static_cast<size_t>(readCount) - half);
    auto second = std::async(std::launch::async, [&] {
      return DecodeRecords(job, half, static_cast<size_t>(readCount), secondRecords, nullptr, {});
    });
    std::vector<TTarnRecordDataPtr> firstRecords;
    firstRecords.reserve(half);
    const TDecodeResult a = DecodeRecords(job, 0, half, firstRecords, nullptr, mainProgress);
    const TDecodeResult b = second.get();
    std::move(firstRecords.begin(), firstRecords.end(), records.begin());
    std::move(secondRecords.begin(), secondRecords.end(), records.begin() + static_cast<std::ptrdiff_t>(half));
    result.lastAutoInc = a.any && b.any ? std::max(a.lastAutoInc, b.lastAutoInc) : (a.any ? a.lastAutoInc : b.lastAutoInc);
  }

  progress.Done(recordCount > 0 ? recordCount : 0);
  result.ok = true;
  return result;
}
