/*
 * Turns rigctld's extended-protocol byte stream into reply blocks, and translates hamlib's mode,
 * VFO and frequency texts. Feed splits the bytes into lines and TakeLine groups them into the
 * block being built. An "RPRT" line closes that block and moves it to the ready_ list, from which
 * Next hands blocks out in arrival order. Limits on line length, lines per block and the number of
 * ready blocks turn a misbehaving peer into a sticky error that only Reset clears.
 */
#include "radio/RigctldReply.h"

#include "radio/RigCommands.h"

#include <QRegularExpression>

#include <cmath>

QString TRigctldBlock::Value(const QString& key) const {
  // With duplicate keys, the first one wins.
  for (const auto& [k, v] : values)
    if (k == key) return v;
  return {};
}

bool TRigctldReader::Feed(const QByteArray& bytes) {
  if (Failed()) return false;
  pending_.append(bytes);
  qsizetype start = 0;
  for (;;) {
    const qsizetype nl = pending_.indexOf('\n', start);
    if (nl < 0) break;
    if (!TakeLine(pending_.mid(start, nl - start))) return false;
    start = nl + 1;
  }
  // Complete lines are removed; an unfinished trailing line waits for the next Feed.
  pending_.remove(0, start);
  if (pending_.size() > kMaxLine) {
    error_ = QStringLiteral("rigctld sent a line longer than %1 bytes").arg(kMaxLine);
    return false;
  }
  // More than 4096 blocks waiting to be collected counts as a broken peer.
  if (ready_.size() > kMaxBacklog / 16) {
    error_ = QStringLiteral("rigctld sent more replies than were asked for");
    return false;
  }
  return true;
}

bool TRigctldReader::TakeLine(const QByteArray& raw) {
  if (raw.size() > kMaxLine) {
    error_ = QStringLiteral("rigctld sent a line longer than %1 bytes").arg(kMaxLine);
    return false;
  }
  QString line = QString::fromLatin1(raw);
  if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  // The header counts toward the limit, so the 65th line of one block fails.
  if (++blockLines_ > kMaxLines) {
    error_ = QStringLiteral("rigctld sent a reply of more than %1 lines").arg(kMaxLines);
    return false;
  }
  if (line.startsWith(QLatin1String("RPRT "))) {
    bool ok = false;
    const int code = line.mid(5).trimmed().toInt(&ok);
    // A code that is not a number becomes -1, so Ok() is false.
    block_.result = ok ? code : -1;
    ready_.append(std::move(block_));
    block_ = TRigctldBlock();
    blockLines_ = 0;
    return true;
  }
  static const QRegularExpression header(QStringLiteral("^([a-z_0-9]+):(.*)$"));
  // Only the first line of a block can be the header. "get_freq:" matches, while a value line such
  // as "Frequency: 14250000" fails the lower-case pattern.
  if (blockLines_ == 1) {
    const QRegularExpressionMatch m = header.match(line);
    if (m.hasMatch()) {
      block_.command = m.captured(1);
      block_.args = m.captured(2).trimmed();
      return true;
    }
  }
  const qsizetype colon = line.indexOf(QLatin1String(": "));
  // Lines without ": " after a non-empty key, such as get_func's bare "1", go to lines.
  if (colon > 0)
    block_.values.append({line.left(colon), line.mid(colon + 2).trimmed()});
  else
    block_.lines.append(line.trimmed());
  return true;
}

std::optional<TRigctldBlock> TRigctldReader::Next() {
  if (ready_.isEmpty()) return std::nullopt;
  return ready_.takeFirst();
}

void TRigctldReader::Reset() {
  pending_.clear();
  block_ = TRigctldBlock();
  blockLines_ = 0;
  ready_.clear();
  error_.clear();
}

namespace {
struct TModePair {
  const char* name;
  uint32_t bits;
};
// The first entry of a bit is the name it is set with.
constexpr TModePair kModes[] = {
    {"CW", pmCW_U},      {"CWR", pmCW_L},    {"USB", pmSSB_U}, {"LSB", pmSSB_L},   {"PKTUSB", pmDIG_U},
    {"PKTLSB", pmDIG_L}, {"RTTY", pmDIG_L},  {"RTTYR", pmDIG_U}, {"AM", pmAM},     {"FM", pmFM},
};
}  // namespace

uint32_t RigctldModeBits(const QString& mode) {
  for (const TModePair& m : kModes)
    if (mode == QLatin1String(m.name)) return m.bits;
  return pmUnknown;
}

QString RigctldModeName(uint32_t bits) {
  for (const TModePair& m : kModes)
    if (m.bits == bits) return QString::fromLatin1(m.name);
  return {};
}

TRigctldVfo RigctldVfo(const QString& name) {
  if (name == QLatin1String("VFOA") || name == QLatin1String("Main") || name == QLatin1String("MainA"))
    return TRigctldVfo::A;
  if (name == QLatin1String("VFOB") || name == QLatin1String("Sub") || name == QLatin1String("MainB"))
    return TRigctldVfo::B;
  return TRigctldVfo::None;
}

std::optional<uint32_t> RigctldFrequency(const QString& text) {
  bool ok = false;
  const double hz = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(hz)) return std::nullopt;
  // Example: "14250000.000000" gives 14250000. A value below zero or above the uint32 range gives
  // no result.
  const double rounded = std::round(hz);
  if (rounded < 0 || rounded > 4294967295.0) return std::nullopt;
  return static_cast<uint32_t>(rounded);
}
