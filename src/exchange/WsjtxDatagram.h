#pragma once
// The datagrams of the digital-mode programs' UDP "network message" protocol, as read by
// the listener and written by the test sender.
//
// Every datagram is a big-endian stream: the magic number 0xADBCCBDA, the schema number
// (quint32), the message type (quint32) and the sender's id (utf8), then the fields of the
// type. Field encodings: integers big-endian of their width, bool one byte, double eight
// bytes IEEE, utf8 a quint32 byte count (0xFFFFFFFF: null) and the bytes, QTime a quint32
// of milliseconds since midnight (0xFFFFFFFF: invalid), QDateTime a qint64 Julian day, a
// quint32 time, a quint8 time spec and, for spec 2 (offset from UTC), a qint32 offset in
// seconds. Schemas 1 to 3 share these encodings for every field read here.
//
// Reading is bounded: every length is checked against what is left of the datagram, a
// datagram above kMaxDatagram bytes is refused, and newer senders' extra trailing fields
// are ignored while a field that the datagram cuts off makes it malformed. A datagram of
// an unknown schema or type is ignored, not malformed.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

namespace wsjtx {

constexpr std::uint32_t kMagic = 0xADBCCBDA;
constexpr std::uint32_t kMaxSchema = 3;
// A UDP payload cannot be longer.
constexpr qsizetype kMaxDatagram = 65507;

enum class TType : std::uint32_t {
  Heartbeat = 0,
  Status = 1,
  Decode = 2,
  Clear = 3,
  Reply = 4,
  QsoLogged = 5,
  Close = 6,
  Replay = 7,
  HaltTx = 8,
  FreeText = 9,
  WsprDecode = 10,
  Location = 11,
  LoggedAdif = 12,
};

struct THeartbeat {
  std::uint32_t maxSchema = 0;
  QString version, revision;
};

struct TStatus {
  std::uint64_t dialFrequency = 0;  // Hz
  QString mode, dxCall, report, txMode;
  bool txEnabled = false, transmitting = false, decoding = false;
  std::uint32_t rxDf = 0, txDf = 0;
  QString deCall, deGrid, dxGrid;
  bool txWatchdog = false;
  QString subMode;
};

struct TDecode {
  bool isNew = false;
  QTime time;
  std::int32_t snr = 0;
  double deltaTime = 0;
  std::uint32_t deltaFrequency = 0;
  QString mode, message;
  bool lowConfidence = false, offAir = false;
};

struct TQsoLogged {
  QDateTime off;
  QString dxCall, dxGrid;
  std::uint64_t txFrequency = 0;  // Hz
  QString mode, reportSent, reportReceived, txPower, comments, name;
  QDateTime on;
  QString operatorCall, myCall, myGrid, exchangeSent, exchangeReceived, propMode;
};

struct TLoggedAdif {
  QByteArray adif;  // an ADIF text with its own header
};

struct TClose {};

// A message the listener acts on.
using TBody = std::variant<THeartbeat, TStatus, TDecode, TQsoLogged, TLoggedAdif, TClose>;

struct TMessage {
  std::uint32_t schema = 0;
  TType type = TType::Heartbeat;
  QString id;
  TBody body;
};

enum class TReadResult {
  Ok,         // *message holds it
  Ignored,    // a well-formed header of an unknown schema or a type not acted on
  Malformed,  // wrong magic, cut off, a length past the end, too long
};

// Reads one datagram; *message is set only with Ok.
TReadResult ReadDatagram(QByteArrayView datagram, TMessage* message);

// The "Logged ADIF" datagram of schema 2 carrying `adif` from sender `id`.
QByteArray LoggedAdifDatagram(const QString& id, const QByteArray& adif);

}  // namespace wsjtx
