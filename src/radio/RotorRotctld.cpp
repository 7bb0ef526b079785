// hamlib rotctld: the turn is one "set_pos" with elevation 0; the answer is checked so that
// a refused heading is reported instead of being taken for done.
#include "radio/RotorRotctld.h"

#include "radio/RotorBackends.h"

#include <QElapsedTimer>

#include <cmath>

namespace {
// A reply longer than this is no rotctld reply.
constexpr int kMaxReplyLines = 64;
// Gap between two position queries in RotctldTurnAndWait.
constexpr int kPollMs = 250;

// Text that is not a number, or that gives infinity or NaN, yields nothing, so the reply is left
// without that value.
std::optional<double> Number(const QByteArray& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

class TRotctld : public TRotorProtocol {
 public:
  bool Turn(TRotorLink& link, int azimuth, QString* error) override {
    // The leading "+" asks rotctld for the extended answer, which ends in an RPRT line: azimuth 90
    // sends "+\set_pos 90 0".
    if (!SendTurnBytes(link, QByteArray("+\\set_pos ") + QByteArray::number(azimuth) + " 0\n", error)) return false;
    TRotctldReply reply;
    // Only the RPRT code matters here; any values in the answer are ignored.
    return ReadRotctldReply(link, &reply, error);
  }
  bool Networked() const override { return true; }
};
}  // namespace

std::unique_ptr<TRotorProtocol> MakeRotctldProtocol() { return std::make_unique<TRotctld>(); }

bool ParseRotctldLine(const QByteArray& line, TRotctldReply* reply) {
  const QByteArray l = line.trimmed();
  if (l.startsWith("RPRT")) {
    bool ok = false;
    // "RPRT -8" gives code -8; a code that does not parse becomes -1, so it counts as a refusal.
    const int code = l.mid(4).trimmed().toInt(&ok);
    reply->code = ok ? code : -1;
    reply->done = true;
    return true;
  }
  // Unknown lines leave the reply unchanged and return false, so the caller keeps reading.
  if (l.startsWith("Azimuth:")) reply->azimuth = Number(l.mid(8));
  if (l.startsWith("Elevation:")) reply->elevation = Number(l.mid(10));
  return false;
}

bool ReadRotctldReply(TRotorLink& link, TRotctldReply* reply, QString* error, int timeoutMs) {
  // Each line may wait the full `timeoutMs`; after 64 lines without an RPRT line the answer is
  // given up.
  for (int i = 0; i < kMaxReplyLines; ++i) {
    QByteArray line;
    if (!link.ReadLine(&line, timeoutMs)) {
      if (error) *error = link.Error();
      return false;
    }
    if (!ParseRotctldLine(line, reply)) continue;
    // Azimuth and elevation lines seen before the RPRT line remain in *reply for the caller.
    if (reply->code == 0) return true;
    if (error) *error = QStringLiteral("rotctld refused the command (RPRT %1)").arg(reply->code);
    return false;
  }
  if (error) *error = QStringLiteral("rotctld sent an answer without an end");
  return false;
}

bool RotctldPosition(TRotorLink& link, double* azimuth, QString* error) {
  if (!SendTurnBytes(link, QByteArrayLiteral("+\\get_pos\n"), error)) return false;
  TRotctldReply reply;
  if (!ReadRotctldReply(link, &reply, error)) return false;
  if (!reply.azimuth) {
    if (error) *error = QStringLiteral("rotctld reported no azimuth");
    return false;
  }
  *azimuth = *reply.azimuth;
  return true;
}

bool RotctldTurnAndWait(TRotorLink& link, int azimuth, double* reported, QString* error, int timeoutMs, int stillMs) {
  if (!MakeRotctldProtocol()->Turn(link, azimuth, error)) return false;
  QElapsedTimer total, still;
  total.start();
  still.start();
  std::optional<double> last;
  for (;;) {
    double now = 0;
    if (!RotctldPosition(link, &now, error)) return false;
    *reported = now;
    // The first reading always counts as movement; after that, a change of more than 0.05 degrees
    // restarts the still timer.
    const bool moved = !last || std::fabs(now - *last) > 0.05;
    last = now;
    if (moved) {
      still.restart();
    } else {
      // Standing still: arrived, or stopped short for good (an end stop, a stalled motor).
      // Rotators report -180..180 or 0..450 as well as 0..360: compare on the circle.
      const double off = std::fabs(std::remainder(now - azimuth, 360.0));
      // True either on arrival or after `stillMs` without movement, so a rotator stopped short
      // also ends the wait successfully.
      if (off <= 1.0 || still.elapsed() >= stillMs) return true;
    }
    // The total limit is checked only after the still test, so a rotator that arrives exactly at
    // the limit is still reported as arrived.
    if (total.elapsed() >= timeoutMs) {
      if (error) *error = QStringLiteral("the rotator did not stop in time");
      return false;
    }
    // A cancelled link ends the wait with the link's own error.
    if (!link.Pause(kPollMs)) {
      if (error) *error = link.Error();
      return false;
    }
  }
}
