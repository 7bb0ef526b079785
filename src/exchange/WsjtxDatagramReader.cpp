#include "exchange/WsjtxDatagram.h"

#include <QtEndian>

#include <cstring>
#include <optional>

namespace wsjtx {
namespace {

// A cursor over the datagram: every read checks what is left and fails for good once a
// read has failed, so a message's fields are read in a row and checked once at the end.
class TCursor {
 public:
  explicit TCursor(QByteArrayView data) : data_(data) {}

  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == data_.size(); }

  template <typename T>
  T Int() {
    if (!Take(sizeof(T))) return T{};
    T v;
    std::memcpy(&v, data_.data() + pos_ - qsizetype(sizeof(T)), sizeof(T));
    return qFromBigEndian(v);
  }
  bool Bool() { return Int<std::uint8_t>() != 0; }
  double Double() {
    const std::uint64_t bits = Int<std::uint64_t>();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
  QByteArray Bytes() {
    const std::uint32_t size = Int<std::uint32_t>();
    if (!ok_ || size == 0xFFFFFFFFu) return {};
    if (!Take(size)) return {};
    return QByteArray(data_.data() + pos_ - qsizetype(size), qsizetype(size));
  }
  QString Utf8() { return QString::fromUtf8(Bytes()); }
  QTime Time() {
    const std::uint32_t ms = Int<std::uint32_t>();
    if (ms >= 86400000u) return {};
    return QTime::fromMSecsSinceStartOfDay(int(ms));
  }
  QDateTime DateTime() {
    const std::int64_t jd = Int<std::int64_t>();
    const QTime time = Time();
    const std::uint8_t spec = Int<std::uint8_t>();
    if (!ok_) return {};
    // Julian days outside what QDate holds are an invalid date, not a fault.
    const QDate date = jd > -784350574879LL && jd < 784354017364LL ? QDate::fromJulianDay(jd) : QDate();
    switch (spec) {
      case 0:  // local time of the sender: taken as UTC, which is what the programs send
      case 1:
        return QDateTime(date, time, Qt::UTC);
      case 2: {
        const std::int32_t offset = Int<std::int32_t>();
        if (!ok_ || offset < -16 * 3600 || offset > 16 * 3600) return {};
        return QDateTime(date, time, Qt::OffsetFromUTC, offset).toUTC();
      }
      default:
        // A named time zone follows in a form no sender uses for these fields.
        ok_ = false;
        return {};
    }
  }

 private:
  bool Take(size_t n) {
    if (!ok_ || n > size_t(data_.size() - pos_)) {
      ok_ = false;
      return false;
    }
    pos_ += qsizetype(n);
    return true;
  }

  QByteArrayView data_;
  qsizetype pos_ = 0;
  bool ok_ = true;
};

// Newer senders append fields; a message ends after any field the older layout knew, so
// each optional group is read only while bytes are left.
THeartbeat ReadHeartbeat(TCursor& c) {
  THeartbeat h;
  h.maxSchema = c.Int<std::uint32_t>();
  if (!c.AtEnd()) h.version = c.Utf8();
  if (!c.AtEnd()) h.revision = c.Utf8();
  return h;
}

TStatus ReadStatus(TCursor& c) {
  TStatus s;
  s.dialFrequency = c.Int<std::uint64_t>();
  s.mode = c.Utf8();
  s.dxCall = c.Utf8();
  s.report = c.Utf8();
  s.txMode = c.Utf8();
  s.txEnabled = c.Bool();
  s.transmitting = c.Bool();
  if (c.AtEnd()) return s;
  s.decoding = c.Bool();
  s.rxDf = c.Int<std::uint32_t>();
  s.txDf = c.Int<std::uint32_t>();
  if (c.AtEnd()) return s;
  s.deCall = c.Utf8();
  s.deGrid = c.Utf8();
  s.dxGrid = c.Utf8();
  if (c.AtEnd()) return s;
  s.txWatchdog = c.Bool();
  s.subMode = c.Utf8();
  return s;  // fast mode, special operation, tolerance, period, configuration: not used
}

TDecode ReadDecode(TCursor& c) {
  TDecode d;
  d.isNew = c.Bool();
  d.time = c.Time();
  d.snr = c.Int<std::int32_t>();
  d.deltaTime = c.Double();
  d.deltaFrequency = c.Int<std::uint32_t>();
  d.mode = c.Utf8();
  d.message = c.Utf8();
  if (c.AtEnd()) return d;
  d.lowConfidence = c.Bool();
  if (!c.AtEnd()) d.offAir = c.Bool();
  return d;
}

TQsoLogged ReadQsoLogged(TCursor& c) {
  TQsoLogged q;
  q.off = c.DateTime();
  q.dxCall = c.Utf8();
  q.dxGrid = c.Utf8();
  q.txFrequency = c.Int<std::uint64_t>();
  q.mode = c.Utf8();
  q.reportSent = c.Utf8();
  q.reportReceived = c.Utf8();
  q.txPower = c.Utf8();
  q.comments = c.Utf8();
  q.name = c.Utf8();
  if (c.AtEnd()) return q;
  q.on = c.DateTime();
  if (c.AtEnd()) return q;
  q.operatorCall = c.Utf8();
  q.myCall = c.Utf8();
  q.myGrid = c.Utf8();
  if (c.AtEnd()) return q;
  q.exchangeSent = c.Utf8();
  q.exchangeReceived = c.Utf8();
  if (!c.AtEnd()) q.propMode = c.Utf8();
  return q;
}

}  // namespace

TReadResult ReadDatagram(QByteArrayView datagram, TMessage* message) {
  if (datagram.size() > kMaxDatagram) return TReadResult::Malformed;
  TCursor c(datagram);
  const std::uint32_t magic = c.Int<std::uint32_t>();
  const std::uint32_t schema = c.Int<std::uint32_t>();
  const std::uint32_t type = c.Int<std::uint32_t>();
  if (!c.Ok() || magic != kMagic) return TReadResult::Malformed;
  if (schema < 1 || schema > kMaxSchema) return TReadResult::Ignored;
  const QString id = c.Utf8();
  if (!c.Ok()) return TReadResult::Malformed;

  TMessage m;
  m.schema = schema;
  m.type = static_cast<TType>(type);
  m.id = id;
  switch (m.type) {
    case TType::Heartbeat: m.body = ReadHeartbeat(c); break;
    case TType::Status: m.body = ReadStatus(c); break;
    case TType::Decode: m.body = ReadDecode(c); break;
    case TType::QsoLogged: m.body = ReadQsoLogged(c); break;
    case TType::LoggedAdif: m.body = TLoggedAdif{c.Bytes()}; break;
    case TType::Close: m.body = TClose{}; break;
    default: return TReadResult::Ignored;
  }
  if (!c.Ok()) return TReadResult::Malformed;
  *message = std::move(m);
  return TReadResult::Ok;
}

}  // namespace wsjtx
