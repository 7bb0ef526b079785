#pragma once
// The ADIF writer: a header, then one line per TQSORecord, written atomically.
//
// A record is one line: every present field as "<NAME:length>value" followed by one
// space, in the order of TAdifField, then "<EOR>". Text is written as UTF-8 and every
// length counts the bytes written. What is present:
//   - text fields when not empty; the user fields under their configured tag names;
//   - words (AGE, CQZ, ...) when not 0, in decimal;
//   - DISTANCE when above 0, rounded to the nearest whole km (halves to even);
//   - FREQ and FREQ_RX when not 0, in MHz to the hertz (FreqToHertzChars);
//   - the six QSL flags always;
//   - SFI only when above 0, and with it A_INDEX and K_INDEX, each when 0 or more;
//   - a MODE that ADIF knows only as a submode (FT4, PSK31, USB, ...) goes out as its
//     parent MODE plus SUBMODE, unless the record already has a SUBMODE.
#include "exchange/AdifSettings.h"
#include "exchange/QsoRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <future>
#include <memory>

class QSaveFile;

// Appends to a byte array through a raw pointer: the array grows in large steps and each
// piece is one copy, where QByteArray::append checks and reallocates piece by piece. An
// export writes some fifty pieces per contact. The array gets its final size at the end.
class TByteOut {
 public:
  // Room() keeps this many bytes spare after the piece, so that a short piece may be
  // copied in one fixed move of this size.
  static constexpr qsizetype kSlack = 32;

  explicit TByteOut(QByteArray& out) : out_(out), size_(out.size()) {}
  ~TByteOut() { out_.resize(size_); }
  TByteOut(const TByteOut&) = delete;
  TByteOut& operator=(const TByteOut&) = delete;

  char* Room(qsizetype n) {
    if (size_ + n + kSlack > out_.size()) Grow(n + kSlack);
    char* p = out_.data() + size_;
    size_ += n;
    return p;
  }
  void Put(char c) { *Room(1) = c; }
  void Put(QByteArrayView v);

 private:
  void Grow(qsizetype n);
  QByteArray& out_;
  qsizetype size_;
};

// One record's line, field by field, by the rules above. The fields must be given in the
// order of TAdifField (the order of the line); a field not given is absent. A reader that
// has its values as bytes writes them without a TQSORecord in between.
class TAdifRecordOut {
 public:
  TAdifRecordOut(QByteArray& out, const TAdifSettings& settings);
  TAdifRecordOut(const TAdifRecordOut&) = delete;
  TAdifRecordOut& operator=(const TAdifRecordOut&) = delete;

  // A text field, written when not empty; USER1..USER3 under their configured tags.
  void Text(TAdifField f, QStringView value);
  void Utf8(TAdifField f, QByteArrayView utf8);
  // MODE and SUBMODE (both go through here): a MODE that ADIF knows only as a submode goes
  // out as its parent plus SUBMODE when `submode` is empty.
  void Mode(QStringView mode, QStringView submode);
  // A word, written when it is 1-65535.
  void Word(TAdifField f, qint64 value);
  // A float field: DISTANCE or FREQ / FREQ_RX by their rules.
  void Float(TAdifField f, double value);
  // A QSL flag, always written.
  void Flag(TAdifField f, QChar value);
  // SFI, A_INDEX and K_INDEX.
  void SolarIndices(qint32 sfi, qint32 aIndex, qint32 kIndex);
  // "<EOR>".
  void End();

 private:
  // The tag's opening "<NAME:", and the same padded to TByteOut::kSlack bytes when there
  // is such a copy.
  struct TTag {
    QByteArrayView opening;
    const char* padded;
  };
  TTag Tag(TAdifField f);
  TTag UserTag(TAdifField f);

 public:
  struct TOpenings;  // the tags' openings, made once

 private:
  TByteOut out_;
  const TAdifSettings& settings_;
  const TOpenings* openings_;
  QByteArray userOpening_;
};

// "<" + name + ":" + the value's length in UTF-8 bytes + ">" + the value in UTF-8.
QByteArray AdifTag(QByteArrayView name, QStringView value);
void AppendAdifTag(QByteArray& out, QByteArrayView name, QStringView value);

// The record as one line, without the line end.
void AppendAdifRecord(QByteArray& out, const TQSORecord& record, const TAdifSettings& settings = TAdifSettings());
QByteArray AdifRecordLine(const TQSORecord& record, const TAdifSettings& settings = TAdifSettings());

// The header lines (each ending CR LF), stamped with `now` in the system's short date and
// long time formats.
QByteArray AdifHeader(const QDateTime& now);

class TAdifWriter {
 public:
  explicit TAdifWriter(const TAdifSettings& settings = TAdifSettings());
  ~TAdifWriter();  // an output still open is discarded, leaving any old file as it was
  TAdifWriter(const TAdifWriter&) = delete;
  TAdifWriter& operator=(const TAdifWriter&) = delete;

  // Starts the output file (it replaces `path` when closed) and writes the header; false
  // with the reason in *error when the file cannot be created.
  bool WriteAdifHeader(const QString& path, QString* error = nullptr);
  // Writes the record as one line ending CR LF; in capture mode the line (without its
  // end) becomes the captured text instead.
  void WriteAdifRecord(const TQSORecord& record);
  // Writes a record line that `append` adds to the end of the array it is given (through
  // TAdifRecordOut) when it returns true, ending it CR LF; false writes nothing. For a
  // reader that writes lines straight from its own data. Not in capture mode.
  template <typename Append>
  bool WriteAdifLine(Append&& append) {
    if (!file_ || !append(pending_)) return false;
    EndLine();
    return true;
  }
  // Finishes the file and puts it in place; false with the reason in *error when any
  // write failed or the file could not be put in place (the old file then stays).
  bool CloseAdifOutput(QString* error = nullptr);
  bool IsOpen() const { return file_ != nullptr; }

  void SetCaptureMode(bool on) { capture_ = on; }
  bool CaptureMode() const { return capture_; }
  QString CapturedText() const { return QString::fromUtf8(captured_); }

 private:
  void EndLine();
  // Hands the pending lines to a background write and goes on with an empty buffer: the
  // file is written while the next piece is made.
  void Flush();
  // Waits for the background write.
  void WaitWritten();

  TAdifSettings settings_;
  std::unique_ptr<QSaveFile> file_;
  QByteArray pending_;  // written to the file in large pieces
  QByteArray writing_;  // the piece being written in the background
  std::future<bool> written_;
  bool failed_ = false;
  bool capture_ = false;
  QByteArray captured_;
};
