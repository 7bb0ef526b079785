#pragma once
// The debug file of one CAT engine ("debug_rig1.txt", ...), written in the data folder.
//
// Off until Start. Every write is flushed at once, so the file shows what happened up to a
// hang or a crash. Safe to use from the poll thread and the user-interface thread. The file
// is made mode 0600, as every data-folder file.
//
// Size cap: a polling engine writes an event every few milliseconds, so a file left on
// would fill the disk. Once a file passes MaxBytes (4 MB unless set), the event that passed
// it is the last: the file becomes "<name>.1" (replacing the one before) and a new file
// starts with the header. At most about twice the cap is kept, the newest events always.
//
//   **********************************************************   (58 stars)
//   Debug started at <date>  <time> Debug version = 1
//   **********************************************************
// An event (Log) is four lines: stars, "<time>   <text>", "<time>   <reply bytes in hex>",
// stars. Raw commands sent by hand are "<time>: WriteStr = <text>" for text and
// "<time>: Write = " followed by a hex dump for bytes. Times are 24-hour hh:mm:ss.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <mutex>

class TCatDebugLog {
 public:
  static constexpr qint64 kDefaultMaxBytes = 4 * 1024 * 1024;

  ~TCatDebugLog();
  // Creates (or empties) `fileName` in the data folder and writes the header. False when the
  // file cannot be created; the log then stays off.
  bool Start(const QString& fileName);
  void Stop();
  bool IsOn() const;
  QString FilePath() const;
  // The size at which a file is set aside; at least 1 KB.
  void SetMaxBytes(qint64 bytes);
  // The file a full one is renamed to: "<path>.1".
  static QString PreviousFilePath(const QString& path) { return path + QStringLiteral(".1"); }

  void Log(const QString& text, const QByteArray& reply);
  void LogWriteStr(const QByteArray& text);
  void LogWrite(const QByteArray& bytes);

  // Eight bytes a line: "0000: 46 41 3B ..." then four spaces and the bytes as characters
  // (bytes below 25 as "."); the counter advances by 10 a line and the last line is padded
  // so its characters line up with the lines above.
  static QStringList HexDump(const QByteArray& bytes);
  static QString Stars();

 private:
  void WriteLines(const QStringList& lines);
  // Creates (or empties) the file 0600 and writes the header; false when it cannot.
  bool OpenFresh();

  mutable std::mutex mutex_;
  QFile file_;
  qint64 maxBytes_ = kDefaultMaxBytes;
};
