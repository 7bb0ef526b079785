#pragma once
// Replies of hamlib's rigctld in its extended response protocol (commands sent with a "+"
// prefix), and the names rigctld uses for modes and VFOs.
//
// Every reply is one block: a header line "<command>:" (with the command's arguments after
// the colon), then "Key: value" lines or bare values, then "RPRT <code>" (0 success,
// negative a hamlib error). The daemon's bytes are outside input: a line, a block or the
// unread backlog beyond its limit is a broken peer, not something to buffer without end.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>

struct TRigctldBlock {
  QString command;  // "get_freq"; empty when the block had no header
  QString args;     // what followed "<command>:" on the header line
  QList<std::pair<QString, QString>> values;  // "Key: value" lines, in order
  QStringList lines;                          // the other lines
  int result = 0;                             // the RPRT code

  bool Ok() const { return result == 0; }
  // The value of `key` (exact spelling); empty when absent.
  QString Value(const QString& key) const;
};

class TRigctldReader {
 public:
  static constexpr int kMaxLine = 1024;
  static constexpr int kMaxLines = 64;
  static constexpr int kMaxBacklog = 64 * 1024;

  // Takes bytes as they come; false (and Error()) once the peer broke a limit. After that
  // the reader stays failed until Reset.
  bool Feed(const QByteArray& bytes);
  // The next complete block, in arrival order.
  std::optional<TRigctldBlock> Next();
  bool Failed() const { return !error_.isEmpty(); }
  QString Error() const { return error_; }
  void Reset();

 private:
  bool TakeLine(const QByteArray& line);

  QByteArray pending_;
  TRigctldBlock block_;
  int blockLines_ = 0;
  QList<TRigctldBlock> ready_;
  QString error_;
};

// hamlib mode names to mode bits: CW, CWR, USB, LSB, PKTUSB, PKTLSB, RTTY (mark on the lower
// sideband, as FSK is keyed), RTTYR, AM, FM; pmUnknown for any other.
uint32_t RigctldModeBits(const QString& mode);
// The hamlib mode name to set for a mode bit; empty for a bit it has no mode for.
QString RigctldModeName(uint32_t bits);
// hamlib VFO names: "VFOA", "Main", "MainA" read as A; "VFOB", "Sub", "MainB" as B.
enum class TRigctldVfo { None, A, B };
TRigctldVfo RigctldVfo(const QString& name);
// Hertz from a reported frequency text ("14250000" or "14250000.000000"); empty when it is
// not a number or lies outside 0 .. 4,294,967,295.
std::optional<uint32_t> RigctldFrequency(const QString& text);
