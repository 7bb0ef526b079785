// DCU-1 controllers: set the heading ("AP1"), then start the rotation ("AM1").
#include "radio/RotorBackends.h"
#include "radio/RotorLink.h"

namespace {
class TDcu1 : public TRotorProtocol {
 public:
  bool Turn(TRotorLink& link, int azimuth, QString* error) override {
    return SendTurnBytes(link, QByteArray("AP1") + ThreeDigits(azimuth) + ";\rAM1;\r", error);
  }
};
}  // namespace

std::unique_ptr<TRotorProtocol> MakeDcu1Protocol() { return std::make_unique<TDcu1>(); }
