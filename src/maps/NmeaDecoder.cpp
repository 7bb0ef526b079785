#include "maps/NmeaDecoder.h"

#include <array>
#include <charconv>
#include <optional>

void TNmeaLineReader::Feed(QByteArrayView bytes) {
  for (const char c : bytes) {
    if (c == '$') {
      buffer_[0] = c;
      length_ = 1;
      overflow_ = false;
    } else if (c == '\n') {
      continue;
    } else if (c == '\r') {
      const int length = overflow_ ? 0 : length_;
      length_ = 0;
      overflow_ = false;
      if (length > 0 && OnSentence) OnSentence(QByteArrayView(buffer_, length));
    } else if (!overflow_) {
      if (length_ >= kMaxLine) {
        length_ = 0;
        overflow_ = true;
      } else {
        buffer_[length_++] = c;
      }
    }
  }
}

namespace {
constexpr char kHex[] = "0123456789ABCDEF";

using TFields = std::array<QByteArrayView, 21>;

// The body between the leading "$" or "!" and the "*", or an empty view when the sentence
// has no such frame.
QByteArrayView Body(QByteArrayView sentence) {
  if (sentence.isEmpty() || (sentence[0] != '$' && sentence[0] != '!')) return {};
  const qsizetype star = sentence.indexOf('*');
  if (star < 0) return {};
  return sentence.sliced(1, star - 1);
}

int SplitFields(QByteArrayView body, TFields& fields) {
  int n = 0;
  qsizetype start = 0;
  for (qsizetype i = 0; i <= body.size() && n < int(fields.size()); ++i) {
    if (i == body.size() || body[i] == ',') {
      fields[size_t(n++)] = body.sliced(start, i - start);
      start = i + 1;
    }
  }
  return n;
}

std::optional<double> Number(QByteArrayView text) {
  if (text.isEmpty()) return std::nullopt;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') ++first;
  double v = 0;
  const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::fixed);
  if (ec != std::errc() || end != last) return std::nullopt;
  return v;
}

std::optional<int> Integer(QByteArrayView text) {
  if (text.isEmpty()) return std::nullopt;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

// ddmm.mmmm (or dddmm.mmmm): the digits ahead of the last two before the decimal point are
// degrees, the rest minutes.
std::optional<double> Coordinate(QByteArrayView text, QByteArrayView hemisphere, char negative, char positive,
                                 double limit) {
  if (hemisphere.size() != 1 || (hemisphere[0] != negative && hemisphere[0] != positive)) return std::nullopt;
  qsizetype point = text.indexOf('.');
  if (point < 0) point = text.size();
  if (point < 3) return std::nullopt;
  const auto degrees = Integer(text.first(point - 2));
  const auto minutes = Number(text.sliced(point - 2));
  if (!degrees || !minutes || *degrees < 0 || *minutes < 0 || *minutes >= 60) return std::nullopt;
  const double value = *degrees + *minutes / 60.0;
  if (value > limit) return std::nullopt;
  return hemisphere[0] == negative ? -value : value;
}

int TwoDigits(QByteArrayView t, qsizetype at) {
  const char a = t[at], b = t[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

std::optional<QDateTime> RmcTime(QByteArrayView time, QByteArrayView date) {
  if (time.size() < 6 || date.size() != 6) return std::nullopt;
  const int hh = TwoDigits(time, 0), mm = TwoDigits(time, 2), ss = TwoDigits(time, 4);
  const int day = TwoDigits(date, 0), month = TwoDigits(date, 2), yy = TwoDigits(date, 4);
  int msec = 0;
  if (time.size() > 6) {
    // hhmmss.ss: the fraction of the second, to the millisecond.
    if (time[6] != '.') return std::nullopt;
    int scale = 100;
    for (qsizetype i = 7; i < time.size(); ++i) {
      if (time[i] < '0' || time[i] > '9') return std::nullopt;
      msec += (time[i] - '0') * scale;
      scale /= 10;
    }
  }
  const QDate d(2000 + yy, month, day);
  const QTime t(hh, mm, ss, msec);
  if (hh < 0 || mm < 0 || ss < 0 || day < 0 || month < 0 || yy < 0 || !d.isValid() || !t.isValid())
    return std::nullopt;
  return QDateTime(d, t, Qt::UTC);
}

bool DecodeRmc(const TFields& f, int n, TGpsData& data) {
  data.fixValid = n > 2 && f[2] == "A";
  if (!data.fixValid) return true;
  if (n < 10) return false;
  const auto utc = RmcTime(f[1], f[9]);
  const auto lat = Coordinate(f[3], f[4], 'S', 'N', 90);
  const auto lon = Coordinate(f[5], f[6], 'W', 'E', 180);
  // Receivers leave speed and course empty while standing still.
  const auto speed = f[7].isEmpty() ? std::optional<double>(0) : Number(f[7]);
  const auto track = f[8].isEmpty() ? std::optional<double>(0) : Number(f[8]);
  if (!utc || !lat || !lon || !speed || !track) return false;
  std::optional<double> variation;
  if (n > 10 && !f[10].isEmpty()) {
    variation = Number(f[10]);
    if (!variation) return false;
    if (n > 11 && f[11].startsWith('W')) *variation = -*variation;
  }
  data.utc = *utc;
  data.latitude = *lat;
  data.longitude = *lon;
  data.havePosition = true;
  data.speed = *speed;
  data.track = *track;
  data.variationSent = variation.has_value();
  data.variation = variation.value_or(0);
  return true;
}

bool DecodeGga(const TFields& f, int n, TGpsData& data) {
  if (n < 7) return false;
  const auto quality = Integer(f[6]);
  if (!quality) return false;
  data.quality = *quality;
  data.fixValid = *quality != 0;
  if (!data.fixValid) return true;
  if (n < 11) return false;
  const auto sats = Integer(f[7]);
  const auto alt = Number(f[9]);
  if (!sats || !alt) return false;
  data.satellitesInUse = *sats;
  data.altitude = *alt;
  data.altitudeUnit = f[10].isEmpty() ? QChar() : QChar(f[10][0]);
  data.geoidSent = n > 11 && !f[11].isEmpty();
  if (data.geoidSent) {
    const auto sep = Number(f[11]);
    if (!sep) return false;
    data.geoidSeparation = *sep;
    data.geoidUnit = n > 12 && !f[12].isEmpty() ? QChar(f[12][0]) : QChar();
  }
  data.dgpsSent = n > 14 && !f[13].isEmpty() && !f[14].isEmpty();
  if (data.dgpsSent) {
    const auto age = Number(f[13]);
    if (!age) return false;
    data.dgpsAge = *age;
    data.dgpsStation = QString::fromLatin1(f[14]);
  }
  return true;
}

bool DecodeGsa(const TFields& f, int n, TGpsData& data) {
  if (n < 3) return false;
  data.fixMode = f[1] == "A" ? QStringLiteral("Automatic") : f[1] == "V" ? QStringLiteral("Manual")
                                                                         : QStringLiteral("Not defined");
  const auto type = Integer(f[2]);
  if (!type) return false;
  data.fixType = *type;
  data.fixValid = *type > 1;
  data.pdop = data.hdop = data.vdop = 99.0;
  if (!data.fixValid) return true;
  for (int i = 3; i <= 14 && i < n; ++i)
    if (const auto prn = Integer(f[size_t(i)])) data.satellitesUsed.insert(*prn);
  if (n < 18) return false;
  const auto p = Number(f[15]), h = Number(f[16]), v = Number(f[17]);
  if (!p || !h || !v) return false;
  data.pdop = *p;
  data.hdop = *h;
  data.vdop = *v;
  return true;
}
}  // namespace

bool NmeaChecksumOk(QByteArrayView sentence) {
  if (sentence.isEmpty() || (sentence[0] != '$' && sentence[0] != '!')) return false;
  const qsizetype star = sentence.indexOf('*');
  if (star < 0 || sentence.size() < star + 3) return false;
  quint8 sum = 0;
  for (qsizetype i = 1; i < star; ++i) sum ^= quint8(sentence[i]);
  return sentence[star + 1] == kHex[sum >> 4] && sentence[star + 2] == kHex[sum & 15];
}

TGpsEvent ProcessNmeaSentence(QByteArrayView sentence, TGpsData& data) {
  TGpsEvent event;
  event.processed = true;
  const bool wasValid = data.fixValid;
  if (!NmeaChecksumOk(sentence)) {
    data.lastError = QStringLiteral("Checksum failed");
    event.error = true;
    return event;
  }
  TFields f;
  const int n = SplitFields(Body(sentence), f);
  const QByteArrayView name = f[0];
  // Two letters of talker, then the sentence type.
  const QByteArrayView type = name.size() == 5 ? name.sliced(2) : QByteArrayView();
  bool ok = true;
  const char* failure = nullptr;
  if (type == "RMC") {
    ok = DecodeRmc(f, n, data);
    failure = "GPRMC is invalid";
    event.validFix = ok && data.fixValid;
  } else if (type == "GGA") {
    ok = DecodeGga(f, n, data);
    failure = "GPGGA is invalid";
  } else if (type == "GSA") {
    ok = DecodeGsa(f, n, data);
    failure = "GPGSA is invalid";
  }
  if (!ok) {
    data.lastError = QString::fromLatin1(failure);
    event.error = true;
  }
  event.fixLost = wasValid && !data.fixValid;
  return event;
}
