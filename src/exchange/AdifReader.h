#pragma once
// The ADIF reader: reads a file of "<NAME:length[:type]>value" tags in blocks of 64,000
// bytes, fills a TQSORecord tag by tag and hands each record to a routine at its "<EOR>".
//
// Parsing a tag, from its "<": the name runs to the first ":" or ">" and is upper-cased;
// after ":" come the length in decimal digits (none: 0) and an optional ":" with a type
// indicator, which is skipped; then ">" and the value, `length` bytes. Bytes outside tags
// (header text, line ends, anything after a value up to the next "<") are skipped, so a
// value longer than its length is cut. A tag that a block cuts off is read again from its
// "<" at the start of the next block, so every tag is seen whole and once.
//
// Bounds on hostile input, none of which can stall the reader or read past the file:
//   - a "<" followed by another "<" before its name ends, or by a name of more than 255
//     bytes, or by a type indicator of more than 32 bytes, is a stray byte, not a tag;
//   - a tag whose length is not followed by ">" (or ":type>") is dropped, and so is one
//     whose length is above 65535 (reading goes on behind its ">");
//   - a value too long to fit in one block with its tag is skipped whole and the tag
//     dropped; the rest of the record is read as usual;
//   - a record that the end of the file cuts off before its "<EOR>" is dropped.
//
// The header: tags in front of "<EOH>" are not a record. Their PROGRAMID is kept as
// HeaderProgramId(), because some services name themselves only there.
//
// While a record is read its tags are also collected as text, " <NAME:len>value" per tag
// other than EOR (the name as read, upper-cased, before renaming, without the type
// indicator; the value's bytes as in the file). That record text goes to the routine with
// the record. It stops growing at 1 MiB; the tags after that still fill the record.
#include "exchange/AdifSettings.h"
#include "exchange/QsoRecord.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QFile;
class QIODevice;

class TAdifReader {
 public:
  static constexpr int kBlockSize = 64000;

  // `blockSize` other than the default is for tests of the block boundary (at least 16).
  explicit TAdifReader(const TAdifSettings& settings = TAdifSettings(), int blockSize = kBlockSize);
  ~TAdifReader();
  TAdifReader(const TAdifReader&) = delete;
  TAdifReader& operator=(const TAdifReader&) = delete;

  // Opens a file for reading as bytes; false when it cannot be opened.
  bool OpenAdifInput(const QString& path);
  // Reads from a device the caller keeps open (a buffer in memory).
  void SetInput(QIODevice* device);
  void CloseAdifInput();

  // Receives each complete record and its record text. The record is reset after the
  // routine returns; the routine may change it.
  using TRecordRoutine = std::function<void(TQSORecord& record, const QByteArray& recordText)>;
  // Called before each block is read with the whole percentage of the input read so far,
  // counted from 1 ((restart position + 1) / size x 100); false stops the read there.
  using TBlockRoutine = std::function<bool(int percent)>;

  // Reads the open input to its end (or until `beforeBlock` says stop).
  void ReadAdifFile(const TRecordRoutine& onRecord, const TBlockRoutine& beforeBlock = TBlockRoutine());

  // PROGRAMID of the last file's header, empty when it had none.
  const QString& HeaderProgramId() const { return headerProgramId_; }

 private:
  struct TTag;
  enum class TScan { Complete, Incomplete, NotTag };
  TScan ParseTag(const char* buf, qsizetype at, qsizetype end, TTag* tag);
  void ProcessTag(const char* buf, const TTag& tag, const TRecordRoutine& onRecord);
  struct TNameKey;
  void BuildLookup();
  struct TSlot;
  bool LongNameMatches(const TSlot& slot, const char* name) const;
  void AppendToText(const char* value, qsizetype valueSize, int nameSize);
  int Lookup(const TNameKey& key, const char* name) const;

  TAdifSettings settings_;
  int blockSize_;
  std::unique_ptr<QFile> file_;
  QIODevice* input_ = nullptr;

  TQSORecord record_;
  std::unique_ptr<char[]> text_;  // the record text being collected
  size_t textSize_ = 0, textCapacity_ = 0;
  QByteArray recordText_;  // the record text as handed to the routine
  QString headerProgramId_;
  char name_[256] = {};     // the tag name being parsed, upper-cased
  char renamed_[256] = {};  // a renamed tag's new name

  // Tag name -> field, open addressing over a power-of-two table. A name of up to 16
  // bytes is told apart by its key alone.
  struct TSlot {
    std::uint64_t head = 0, tail = 0;
    std::int16_t size = 0;
    std::int16_t field = -1;
    std::int32_t longName = -1;  // index in longNames_ of a name above 16 bytes
  };
  std::vector<TSlot> slots_;  // small enough to stay in the first-level cache
  std::vector<QByteArray> longNames_;
  unsigned shift_ = 64;
  unsigned mask_ = 0;
  // The renaming entries' keys, FROM and TO.
  std::vector<std::pair<QByteArray, QByteArray>> renames_;
};
