// ProSisTel controllers in mode D: STX, "AG", the heading, CR in one block.
#include "radio/RotorBackends.h"
#include "radio/RotorLink.h"

namespace {
class TProSisTelD : public TRotorProtocol {
 public:
  bool Turn(TRotorLink& link, int azimuth, QString* error) override {
    return SendTurnBytes(link, QByteArray("\x02" "AG") + ThreeDigits(azimuth) + '\r', error);
  }
};
}  // namespace

std::unique_ptr<TRotorProtocol> MakeProSisTelDProtocol() { return std::make_unique<TProSisTelD>(); }
