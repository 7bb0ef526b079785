// RC2800 controllers: "A" and the heading without leading zeros.
#include "radio/RotorBackends.h"
#include "radio/RotorLink.h"

namespace {
class TRc2800 : public TRotorProtocol {
 public:
  bool Turn(TRotorLink& link, int azimuth, QString* error) override {
    return SendTurnBytes(link, QByteArray("A") + QByteArray::number(azimuth) + '\r', error);
  }
};
}  // namespace

std::unique_ptr<TRotorProtocol> MakeRc2800Protocol() { return std::make_unique<TRc2800>(); }
