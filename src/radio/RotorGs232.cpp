// GS-232A and GS-232B controllers: stop, rotation speed 2 (of 1..4), then the heading.
#include "radio/RotorBackends.h"
#include "radio/RotorLink.h"

namespace {
class TGs232 : public TRotorProtocol {
 public:
  bool Turn(TRotorLink& link, int azimuth, QString* error) override {
    return SendTurnBytes(link, QByteArray("S\rX2\rM") + ThreeDigits(azimuth) + '\r', error);
  }
};
}  // namespace

std::unique_ptr<TRotorProtocol> MakeGs232Protocol() { return std::make_unique<TGs232>(); }
