/*
 * Converts integers to and from the byte fields of a radio's CAT reply or command in several
 * layouts: decimal text, binary in either byte order, packed decimal digits (BCD), with or without
 * a sign byte, and a binary form whose first byte 0x80 marks a negative value. DecodeRigValue cuts
 * the field out of a reply, DecodeRawNumber turns it into a number, and the field's multiply and
 * add scale it. EncodeRigValue does the same steps in reverse, and BuildSetCommand writes its
 * bytes into a copy of a command template. Both directions round with RoundHalfEven and refuse
 * results outside the int32 range.
 */
#include "radio/RigCommands.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Example: 2.5 has fraction 0.5, so it becomes 2 * round(1.25) = 2. The value 3.5 becomes 2 *
// round(1.75) = 4. Any other value simply takes std::round.
double RoundHalfEven(double v) {
  // Exact halves go to the even neighbour; everything else to the nearest integer.
  const double r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5) return 2.0 * std::round(v / 2.0);
  return r;
}

namespace {
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// Appends one decimal digit (or an out-of-range nibble, used as it is) to `acc`.
bool PushDigit(int64_t* acc, int digit) {
  *acc = *acc * 10 + digit;
  // The accumulator is int64, so one step past the int32 limit can still be held and checked.
  return *acc <= kInt32Max;
}
bool PushByte(int64_t* acc, uint8_t b) {
  *acc = *acc * 256 + b;
  return *acc <= kInt32Max;
}
}  // namespace

std::optional<int32_t> DecodeRawNumber(TValueFormat format, const uint8_t* b, int n) {
  int64_t acc = 0;
  bool negative = false;
  switch (format) {
    case vfText:
      for (int i = 0; i < n; ++i) {
        const uint8_t c = b[i];
        if (c == '+') continue;
        if (c == '-') {
          negative = true;
          continue;
        }
        if (c < '0' || c > '9') return std::nullopt;
        if (!PushDigit(&acc, c - '0')) return std::nullopt;
      }
      break;
    case vfBinL:
    case vfBinB: {
      // An empty field decodes to 0.
      if (n == 0) break;
      const bool lsbFirst = format == vfBinL;
      // The sign is read from the most significant byte. Example: big-endian FF FE is negative,
      // and FF maps to 0 and FE to 2, giving -2.
      negative = (lsbFirst ? b[n - 1] : b[0]) == 0xFF;
      for (int k = 0; k < n; ++k) {
        uint8_t x = lsbFirst ? b[n - 1 - k] : b[k];
        if (negative) {
          // FF stands for 00 and x for 256 - x; a 00 byte has no meaning in a negative value.
          if (x == 0x00) return std::nullopt;
          x = x == 0xFF ? 0 : static_cast<uint8_t>(256 - x);
        }
        if (!PushByte(&acc, x)) return std::nullopt;
      }
      break;
    }
    case vfBcdLU:
    case vfBcdLS:
    case vfBcdBU:
    case vfBcdBS: {
      const bool lsbFirst = format == vfBcdLU || format == vfBcdLS;
      int first = 0;
      int last = n;  // digit bytes [first, last)
      // Example: little-endian signed bytes 23 01 FF give the sign byte FF, then read b[1]=01 and
      // b[0]=23. The digits 0,1,2,3 give -123.
      if (format == vfBcdLS && n > 0 && b[n - 1] == 0xFF) {
        negative = true;
        last = n - 1;
      }
      if (format == vfBcdBS && n > 0 && b[0] == 0xFF) {
        negative = true;
        first = 1;
      }
      for (int k = 0; k < last - first; ++k) {
        const uint8_t x = lsbFirst ? b[last - 1 - k] : b[first + k];
        if (!PushDigit(&acc, x >> 4) || !PushDigit(&acc, x & 0x0F)) return std::nullopt;
      }
      break;
    }
    case vfYaesu: {
      int first = 0;
      if (n > 0 && b[0] == 0x80) {
        negative = true;
        first = 1;
      }
      for (int k = first; k < n; ++k)
        if (!PushByte(&acc, b[k])) return std::nullopt;
      break;
    }
    case vfNone:
    default:
      // A field with no format decodes to 0 rather than failing.
      return 0;
  }
  // acc never exceeds INT32_MAX, so negating it always fits in int32.
  return static_cast<int32_t>(negative ? -acc : acc);
}

TDecodedValue DecodeRigValue(const TRigValue& v, const uint8_t* reply, qsizetype replySize) {
  // The length is compared against replySize - Start, not Start + Len, so a large Start or Len
  // cannot overflow the sum. A field that runs past the reply yields the default result.
  if (!v.Present || v.Start < 0 || v.Len < 0 || v.Start > replySize || v.Len > replySize - v.Start) return {};
  const auto raw = DecodeRawNumber(v.Format, reply + v.Start, v.Len);
  if (!raw) return {};
  // Example: raw 1234 with Multiply 10 and Add 0 gives 12340.
  const double scaled = RoundHalfEven(static_cast<double>(*raw) * v.Multiply + v.Add);
  if (!std::isfinite(scaled) || scaled > static_cast<double>(kInt32Max) ||
      scaled < static_cast<double>(std::numeric_limits<int32_t>::min()))
    return {};
  return {v.Param, static_cast<int32_t>(scaled)};
}

TDecodedValue DecodeRigValue(const TRigValue& v, const QByteArray& reply) {
  return DecodeRigValue(v, reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
}

QByteArray EncodeRigValue(TValueFormat format, int len, double multiply, double add, int64_t value, bool* ok) {
  if (ok) *ok = true;
  // A non-positive length returns an empty array, and ok stays true.
  if (len <= 0) return {};
  len = std::min(len, kMaxRigValueBytes);
  // The zero fill is the starting value of every byte that the switch below does not write.
  QByteArray out(len, '\0');
  auto* b = reinterpret_cast<uint8_t*>(out.data());
  const double scaled = RoundHalfEven(static_cast<double>(value) * multiply + add);
  if (!std::isfinite(scaled) || scaled > static_cast<double>(kInt32Max) ||
      scaled < static_cast<double>(std::numeric_limits<int32_t>::min())) {
    if (ok) *ok = false;
    // On an out-of-range result, ok is false and the all-zero field is still returned.
    return out;
  }
  const int64_t v = static_cast<int64_t>(scaled);
  const bool negative = v < 0;
  // v lies inside the int32 range, so -v cannot overflow int64.
  uint64_t mag = static_cast<uint64_t>(negative ? -v : v);

  // Binary magnitude, least significant byte at `at(0)`.
  auto putBinary = [&](auto at) {
    // The loop stops once mag is 0, so the higher bytes keep the zero fill. A value wider than len
    // keeps only its low len bytes.
    for (int k = 0; k < len && mag != 0; ++k) {
      b[at(k)] = static_cast<uint8_t>(mag & 0xFF);
      mag >>= 8;
    }
  };
  // Decimal pairs, least significant pair at `at(0)`, over `count` bytes.
  auto putBcd = [&](auto at, int count) {
    // Example: 123 over 3 bytes gives pair 0x23, then 0x01, then stops.
    for (int k = 0; k < count && mag != 0; ++k) {
      const uint8_t lo = static_cast<uint8_t>(mag % 10);
      mag /= 10;
      const uint8_t hi = static_cast<uint8_t>(mag % 10);
      mag /= 10;
      b[at(k)] = static_cast<uint8_t>(hi << 4 | lo);
    }
  };

  switch (format) {
    case vfText: {
      QByteArray text = QByteArray::number(static_cast<qlonglong>(v));
      // The zeros go before any sign. Example: -5 in 4 bytes gives "00-5", which DecodeRawNumber
      // reads back as -5 because it skips '-' anywhere. A text longer than len keeps its leftmost
      // bytes.
      if (text.size() < len) text.prepend(QByteArray(len - text.size(), '0'));
      out = text.left(len);
      break;
    }
    case vfBinL:
    case vfBinB: {
      if (format == vfBinL)
        putBinary([](int k) { return k; });
      else
        putBinary([len](int k) { return len - 1 - k; });
      if (negative)
        for (int i = 0; i < len; ++i) b[i] = b[i] == 0 ? 0xFF : static_cast<uint8_t>(256 - b[i]);
      break;
    }
    case vfBcdLU:
      // Unsigned BCD writes nothing for a negative value, which leaves the zero fill.
      if (!negative) putBcd([](int k) { return k; }, len);
      break;
    case vfBcdBU:
      if (!negative) putBcd([len](int k) { return len - 1 - k; }, len);
      break;
    case vfBcdLS:
      putBcd([](int k) { return k; }, len);
      // The sign byte replaces whatever digit pair landed at that end.
      if (negative) b[len - 1] = 0xFF;
      break;
    case vfBcdBS:
      putBcd([len](int k) { return len - 1 - k; }, len);
      // Example: -123 over 3 bytes puts 01 23 in the last two bytes and FF in b[0].
      if (negative) b[0] = 0xFF;
      break;
    case vfYaesu:
      putBinary([len](int k) { return len - 1 - k; });
      if (negative) b[0] = 0x80;
      break;
    case vfNone:
    default:
      break;
  }
  return out;
}

QByteArray BuildSetCommand(const TSetCommand& cmd, int64_t value, bool* ok) {
  if (ok) *ok = true;
  QByteArray out = cmd.Command;
  // A command without a value field is sent as its template.
  if (!cmd.Value.Present) return out;
  const TRigValue& v = cmd.Value;
  const QByteArray bytes = EncodeRigValue(v.Format, v.Len, v.Multiply, v.Add, value, ok);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const qsizetype at = v.Start + i;
    // Bytes that would fall outside the template are dropped, so the command length never changes.
    if (at < 0 || at >= out.size()) break;
    out[at] = bytes[i];
  }
  return out;
}
