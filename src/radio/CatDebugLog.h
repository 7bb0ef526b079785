#pragma once
// The debug file of one CAT engine ("debug_rig1.txt", ...), written in the data folder.
//
// Off until Start. Every write is flushed at once, so the file shows what happened up to a
// hang or a crash. Safe to use from the poll thread and the user-interface thread.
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
  ~TCatDebugLog();
  // Creates (or empties) `fileName` in the data folder and writes the header. False when the
  // file cannot be created; the log then stays off.
  bool Start(const QString& fileName);
  void Stop();
  bool IsOn() const;
  QString FilePath() const;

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

  mutable std::mutex mutex_;
  QFile file_;
};
