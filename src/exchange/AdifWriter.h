#pragma once
// The ADIF writer: a header, then one line per TQSORecord, written atomically.
//
// A record is one line: every present field as "<NAME:length>value" followed by one
// space, in the order of TAdifField, then "<EOR>". Text is written as UTF-8 and every
// length counts the bytes written. What is present:
//   - text fields when not empty; the user fields under their configured tag names;
//   - words (AGE, CQZ, ...) when not 0, in decimal;
//   - DISTANCE when above 0, rounded to the nearest whole km (halves to even);
//   - FREQ and FREQ_RX when not 0, with at most six significant digits;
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

#include <memory>

class QSaveFile;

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
  // Finishes the file and puts it in place; false with the reason in *error when any
  // write failed or the file could not be put in place (the old file then stays).
  bool CloseAdifOutput(QString* error = nullptr);
  bool IsOpen() const { return file_ != nullptr; }

  void SetCaptureMode(bool on) { capture_ = on; }
  bool CaptureMode() const { return capture_; }
  QString CapturedText() const { return QString::fromUtf8(captured_); }

 private:
  void Flush();

  TAdifSettings settings_;
  std::unique_ptr<QSaveFile> file_;
  QByteArray pending_;  // written to the file in large pieces
  bool failed_ = false;
  bool capture_ = false;
  QByteArray captured_;
};
