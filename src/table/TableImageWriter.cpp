/*
 * Writes a table image in this order: a five-byte start (the image's total length and a kind
 * byte), a key block when there is a password, a 12-byte header, the field-description section, an
 * optional comment, then each record as one presence byte per field followed by the values that
 * are present. WriteTableImage builds and checks the section, measures every record with
 * RecordSize so the image is allocated once at its exact size, then fills it with WriteRecord. A
 * large table is measured and written in two halves on two threads, with the second half placed
 * where the first half's measured bytes end. With a password, a fresh key text is encrypted with
 * the password into the key block, and everything after the section is then encrypted with that
 * key text. CreateEmptyImage writes a plain image with no records, no comment and no origin,
 * default or extra text.
 */
#include "table/TableImage.h"

#include "common/CodePage.h"
#include "table/Crc16.h"
#include "table/Sapphire.h"
#include "table/TableImageFormat.h"

#include <QUuid>

#include <cstring>
#include <future>
#include <limits>

using namespace tableimage;

// Checks one value against its field's wire limit and writes the message to `error` when one is
// given. SmallStr and String count characters up to the first NUL, so "abc\0xyz" counts 3; a large
// object counts every byte; every other wire kind passes.
bool CheckValueFits(const TTarnField& field, const QByteArray& bytes, QString* error) {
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

// Text holding either delimiting byte could not be told apart from the section's own structure.
bool HasSectionBytes(const QByteArray& s) { return s.contains(kSeparator) || s.contains(kSectionEnd); }

// The descriptors of all fields, each followed by the separator, then the end byte.
bool BuildSection(const TTarnFieldList& fields, bool withExtras, QByteArray* out, QString* error) {
  QByteArray s;
  for (const TTarnField& f : fields.Fields()) {
    QString name = f.name;
    // A space ends the name in a descriptor, so spaces inside a name become underscores.
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    // Without extras, the origin becomes "XXX", the same value the reader gives a descriptor that
    // has no dot.
    const QByteArray origin = withExtras ? EncodeLegacy(f.origin) : QByteArrayLiteral("XXX");
    const QByteArray nameBytes = EncodeLegacy(name);
    const QByteArray def = withExtras ? EncodeLegacy(f.defaultText) : QByteArray();
    const QByteArray extra = withExtras ? EncodeLegacy(f.extraText) : QByteArray();
    // The reader splits at the first space and then at the first dot, so a dot or space in the
    // origin would move the name's boundary.
    if (origin.contains('.') || origin.contains(' ') || HasSectionBytes(origin)) {
      *error = QStringLiteral("Origin '%1' of field '%2' cannot be stored").arg(f.origin, f.name);
      return false;
    }
    if (HasSectionBytes(nameBytes)) {
      *error = QStringLiteral("Field name '%1' cannot be stored").arg(f.name);
      return false;
    }
    // The reader splits the text after the first '~' at the next '~'. A '~' in the default would
    // push part of it into the extra text, while everything after the second '~' is kept whole.
    if (def.contains('~') || HasSectionBytes(def) || HasSectionBytes(extra)) {
      *error = QStringLiteral("Default or extra text of field '%1' cannot be stored").arg(f.name);
      return false;
    }
    // A SmallStr slot holds `size` characters plus one terminator byte; the reader limits a
    // field's map byte to its slot size.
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
    // Only String fields carry size digits after the type code, because the parser rejects size
    // text after any other code.
    if (f.kind == TTarnFieldKind::String) s += QByteArray::number(f.size);
    // Both tildes are written whenever either text is set, so the reader takes its two-tilde form.
    // For example, "~~note" reads back with an empty default and "note" as the extra text.
    if (!def.isEmpty() || !extra.isEmpty()) {
      s += '~';
      s += def;
      s += '~';
      s += extra;
    }
    s += kSeparator;
  }
  s += kSectionEnd;
  // The limit counts the end byte, because the header stores the whole section length and the
  // reader checks that value against kMaxSectionLength.
  if (s.size() > kMaxSectionLength) {
    *error = QStringLiteral("Field descriptions are too long (%1 bytes, at most %2)").arg(s.size()).arg(kMaxSectionLength);
    return false;
  }
  *out = s;
  return true;
}

qsizetype StringLength(QByteArrayView v) {
  // An empty view is never passed to memchr; its length is zero.
  const void* nul = v.isEmpty() ? nullptr : std::memchr(v.data(), '\0', static_cast<size_t>(v.size()));
  return nul ? static_cast<const char*>(nul) - v.data() : v.size();
}

// Bytes the record takes in the image (presence map and values); -1 with *error when a
// value breaks a limit of the format.
qint64 RecordSize(const TTarnFieldList& fields, const std::vector<TFieldPlan>& plan, const TTarnRecordData& rec,
                  qint64 recordNo, QString* error) {
  // The plan's offsets and long indexes assume this layout, so a record shaped for other fields is
  // refused before any slot is read.
  if (rec.Fixed().size() != fields.FixedSize() || rec.LongCount() != fields.LongCount()) {
    *error = QStringLiteral("Record %1 does not match the fields of the table").arg(recordNo);
    return -1;
  }
  const char* fixed = rec.Fixed().data();
  // Starts with one map byte per field. A value adds bytes only when it is non-zero or non-empty,
  // as in WriteRecord. For example, Int32 = 5, Int16 = 0 and String "ab" give 3 + 4 + 0 + (4 + 2)
  // = 13.
  qint64 total = static_cast<qint64>(plan.size());
  for (size_t i = 0; i < plan.size(); ++i) {
    const TFieldPlan& p = plan[i];
    switch (p.wire) {
      case TWireKind::None:
        break;
      case TWireKind::Int16:
        if (Get<qint16>(fixed + p.offset) != 0) total += 2;
        break;
      case TWireKind::Int32:
        if (Get<qint32>(fixed + p.offset) != 0) total += 4;
        break;
      case TWireKind::Int64:
        if (Get<qint64>(fixed + p.offset) != 0) total += 8;
        break;
      case TWireKind::Float:
        if (Get<double>(fixed + p.offset) != 0.0) total += 8;
        break;
      case TWireKind::SmallStr:
        // A slot read from a file may be full (no terminator); the reader accepts that.
        total += static_cast<qint64>(strnlen(fixed + p.offset, static_cast<size_t>(p.slotSize)));
        break;
      case TWireKind::String: {
        const qsizetype n = StringLength(rec.Long(p.longIndex));
        if (n > kMaxStringValueLength) {
          // CheckValueFits is called here only to build the message, which then gets the 1-based
          // record number in front of it.
          CheckValueFits(fields[static_cast<int>(i)], rec.Long(p.longIndex).toByteArray(), error);
          *error = QStringLiteral("Record %1: %2").arg(recordNo).arg(*error);
          return -1;
        }
        if (n > 0) total += 4 + n;
        break;
      }
      case TWireKind::Large: {
        const qsizetype n = rec.Long(p.longIndex).size();
        if (n > kMaxBlobValueLength) {
          CheckValueFits(fields[static_cast<int>(i)], rec.Long(p.longIndex).toByteArray(), error);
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

// Writes the presence map, then the values in field order, and returns the end. A map byte is the
// value's length, or 4 for a long value, whose 4-byte length comes before its bytes. The output
// must match RecordSize exactly, because the second half of a large table is written at the
// measured offset.
char* WriteRecord(const std::vector<TFieldPlan>& plan, const TTarnRecordData& rec, char* out) {
  char* map = out;
  char* p = out + plan.size();
  const char* fixed = rec.Fixed().data();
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
        m = static_cast<unsigned char>(strnlen(fixed + f.offset, static_cast<size_t>(f.slotSize)));
        break;
      case TWireKind::String:
      case TWireKind::Large: {
        const QByteArrayView v = rec.Long(f.longIndex);
        // A String is cut at its first NUL, as the reader also does; a large object is written
        // whole.
        const qsizetype n = f.wire == TWireKind::String ? StringLength(v) : v.size();
        if (n > 0) {
          Put<qint32>(p, static_cast<qint32>(n));
          std::memcpy(p + 4, v.data(), static_cast<size_t>(n));
          p += 4 + n;
          m = 4;
        }
        // The long value has already been written after its length, so the shared copy below is
        // skipped.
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

// Below this many records one thread writes: a thread costs more than it saves.
constexpr size_t kParallelWriteMinimum = 16384;

// The image bytes of records [from, to), or the first record's error.
struct TMeasure {
  qint64 bytes = 0;
  QString error;
};

TMeasure MeasureRecords(const TTableImageContent& content, const std::vector<TFieldPlan>& plan, size_t from, size_t to) {
  TMeasure m;
  for (size_t i = from; i < to; ++i) {
    const TTarnRecordData* rec = content.records[i].get();
    if (!rec) {
      // A missing record is reported by its 1-based number.
      m.error = QStringLiteral("Record %1 has no data").arg(i + 1);
      return m;
    }
    const qint64 n = RecordSize(content.fields, plan, *rec, static_cast<qint64>(i) + 1, &m.error);
    if (n < 0) return m;
    m.bytes += n;
    // Stops counting early on a table that cannot be written anyway.
    if (m.bytes > kMaxImageSize) return m;
  }
  return m;
}

// Record count, field count and section length.
QByteArray HeaderBytes(qint32 records, qint32 fieldCount, const QByteArray& section) {
  // These are the 12 bytes the reader takes: record count, field count and section length.
  QByteArray h(12, '\0');
  Put<qint32>(h.data(), records);
  Put<qint32>(h.data() + 4, fieldCount);
  Put<qint32>(h.data() + 8, static_cast<qint32>(section.size()));
  return h;
}

}  // namespace

bool WriteTableImage(const TTableImageContent& content, const TTableWriteOptions& options, QByteArray* out,
                     QString* error) {
  QString err;
  auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  const TTarnFieldList& fields = content.fields;
  // The reader rejects a field count of zero or less.
  if (fields.Count() == 0) return fail(QStringLiteral("Error creating table (no field descriptions)"));
  QByteArray section;
  if (!BuildSection(fields, true, &section, &err)) return fail(err);
  // The comment's length is stored in two bytes after the comment mark.
  if (content.comment && content.comment->size() > kMaxCommentLength)
    return fail(QStringLiteral("Table comment is too long (%1 bytes, at most %2)")
                    .arg(content.comment->size())
                    .arg(kMaxCommentLength));
  // An empty password means a plain image with no key block.
  const bool protect = !options.password.isEmpty();
  const QByteArray password = protect ? PasswordBytes(options.password) : QByteArray();
  // A character the code page lacks would turn into "?" and make different passwords equal.
  if (protect && !CurrentCodePage()->CanEncode(options.password))
    return fail(QStringLiteral("Password has characters that code page %1 cannot store").arg(CurrentCodePage()->Name()));
  if (protect && password.size() > kMaxPasswordLength)
    return fail(QStringLiteral("Password is too long (at most %1 characters)").arg(kMaxPasswordLength));
  // The record count is stored in a qint32 in the header.
  if (content.records.size() > static_cast<size_t>(std::numeric_limits<qint32>::max()))
    return fail(QStringLiteral("Too many records (%1)").arg(content.records.size()));

  const std::vector<TFieldPlan> plan = PlanFields(fields);
  // The fixed part is 5 start bytes, the key block when protected, 12 header bytes and the
  // section; a comment adds its mark and 2 length bytes.
  qint64 total = 5 + (protect ? kKeyBlockLength : 0) + 12 + section.size();
  if (content.comment) total += 3 + content.comment->size();
  // A large table is measured and written in two halves on two threads; the second half
  // is written where the first one's bytes end.
  const size_t count = content.records.size();
  // With 20000 records, half is 10000 and two threads measure 10000 each. Below the minimum, half
  // equals count and the second range is empty.
  const size_t half = count >= kParallelWriteMinimum ? count / 2 : count;
  const TMeasure firstSize = MeasureRecords(content, plan, 0, half);
  // When there is no second half, the task is deferred and get is never called, so it never runs.
  auto secondSize = std::async(half < count ? std::launch::async : std::launch::deferred,
                               [&] { return MeasureRecords(content, plan, half, count); });
  const TMeasure measured = half < count ? secondSize.get() : TMeasure{};
  // The first half is checked first, so an error in an earlier record is the one reported. The
  // size limit is tested after each half is added.
  for (const TMeasure* m : {&firstSize, &measured}) {
    if (!m->error.isEmpty()) return fail(m->error);
    total += m->bytes;
    if (total > kMaxImageSize) return fail(QStringLiteral("Table is too large to be written (more than %1 bytes)").arg(kMaxImageSize));
  }

  // No bytes are cleared, because every byte is written below; the asserts check that the writes
  // end exactly at the image's end.
  QByteArray image(static_cast<qsizetype>(total), Qt::Uninitialized);
  char* p = image.data();
  // The reader compares these four bytes with the size of the image it was given.
  Put<qint32>(p, static_cast<qint32>(total));
  p[4] = protect ? kKindProtected : kKindPlain;
  p += 5;
  QByteArray keyText;
  if (protect) {
    // `guidSource` lets the caller choose the key text. A braced GUID string has the '{' and '}'
    // at either end that the reader checks after decrypting.
    const QUuid guid = options.guidSource ? options.guidSource() : QUuid::createUuid();
    keyText = guid.toString(QUuid::WithBraces).toUpper().toLatin1();
    const std::uint16_t crc = Crc16Modbus(keyText.constData(), static_cast<size_t>(keyText.size()));
    std::memcpy(p, keyText.constData(), kKeyTextLength);
    TSapphire(password.constData(), static_cast<size_t>(password.size())).Encrypt(p, kKeyTextLength);
    // The CRC of the plain key text follows the encrypted text, low byte first. The reader runs
    // the CRC over the decrypted text and these two bytes and expects zero, which holds only when
    // the password is right.
    p[kKeyTextLength] = static_cast<char>(crc & 0xFF);
    p[kKeyTextLength + 1] = static_cast<char>(crc >> 8);
    p += kKeyBlockLength;
  }
  const QByteArray header = HeaderBytes(static_cast<qint32>(content.records.size()), fields.Count(), section);
  std::memcpy(p, header.constData(), 12);
  p += 12;
  std::memcpy(p, section.constData(), static_cast<size_t>(section.size()));
  p += section.size();
  // Everything from here to the end, comment and records, is encrypted after writing.
  char* const tail = p;
  if (content.comment) {
    *p++ = kCommentMark;
    Put<qint16>(p, static_cast<qint16>(content.comment->size()));
    std::memcpy(p + 2, content.comment->constData(), static_cast<size_t>(content.comment->size()));
    p += 2 + content.comment->size();
  }
  TProgress progress(options.progress, static_cast<qint64>(count));
  progress.Done(0);
  // The second half starts where the first half's measured bytes end, so the two threads write
  // separate ranges of one buffer.
  char* const secondAt = p + firstSize.bytes;
  auto secondHalf = std::async(half < count ? std::launch::async : std::launch::deferred, [&] {
    char* q = secondAt;
    for (size_t i = half; i < count; ++i) q = WriteRecord(plan, *content.records[i], q);
    return q;
  });
  for (size_t i = 0; i < half; ++i) {
    p = WriteRecord(plan, *content.records[i], p);
    // Only the first half reports progress, scaled to reach count. For example, with count 20000
    // and half 10000, record 5000 reports 5000 * 20000 / 10000 = 10000.
    progress.Done(static_cast<qint64>((i + 1) * count / std::max<size_t>(half, 1)));
  }
  Q_ASSERT(p == secondAt);
  if (half < count) p = secondHalf.get();
  progress.Done(static_cast<qint64>(count));
  Q_ASSERT(p == image.data() + image.size());
  // One pass encrypts the whole tail with the key text, matching the reader's single decryption of
  // everything after the section. This pass can run only after both halves are written.
  if (protect) {
    TSapphire(keyText.constData(), static_cast<size_t>(keyText.size()))
        .Encrypt(tail, static_cast<size_t>(image.data() + image.size() - tail));
  }
  *out = std::move(image);
  return true;
}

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
  // 17 is the 5 start bytes plus the 12 header bytes. For example, a 40-byte section declares 57,
  // which equals the image's size, so the reader's length check passes.
  Put<qint32>(image.data(), static_cast<qint32>(17 + section.size()));
  image[4] = kKindPlain;
  image += HeaderBytes(0, fields.Count(), section);
  image += section;
  *out = std::move(image);
  return true;
}
