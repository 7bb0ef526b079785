// ProSisTel controllers in mode C: STX, a second's rest, the three digits one write each,
// CR, and another second's rest. The output queue is emptied after every write, so nothing
// left over goes out with the next piece; the link lets the written bytes leave first.
#include "radio/RotorBackends.h"
#include "radio/RotorLink.h"

namespace {
constexpr int kRestMs = 1000;

class TProSisTelC : public TRotorProtocol {
 public:
  bool Turn(TRotorLink& link, int azimuth, QString* error) override {
    auto piece = [&](const QByteArray& bytes) {
      if (SendTurnBytes(link, bytes, error) && link.DiscardOutput()) return true;
      if (error && error->isEmpty()) *error = link.Error();
      return false;
    };
    auto rest = [&] {
      if (link.Pause(kRestMs)) return true;
      if (error) *error = link.Error();
      return false;
    };
    if (!piece(QByteArray(1, '\x02')) || !rest()) return false;
    for (char digit : ThreeDigits(azimuth))
      if (!piece(QByteArray(1, digit))) return false;
    return piece(QByteArray(1, '\r')) && rest();
  }
};
}  // namespace

std::unique_ptr<TRotorProtocol> MakeProSisTelCProtocol() { return std::make_unique<TProSisTelC>(); }
