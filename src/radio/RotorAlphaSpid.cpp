// Alpha Spid controllers: one 13-byte set command: "W", the azimuth field (ASCII digits of
// heading + 360, a zero, one pulse per degree), an empty elevation field, the set command
// "/" and the closing space.
#include "radio/RotorBackends.h"
#include "radio/RotorLink.h"

namespace {
class TAlphaSpid : public TRotorProtocol {
 public:
  bool Turn(TRotorLink& link, int azimuth, QString* error) override {
    static const char kTail[] = {0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, '/', ' '};
    QByteArray block("W");
    block += QByteArray::number(azimuth + 360);
    block += QByteArray(kTail, sizeof kTail);
    return SendTurnBytes(link, block, error);
  }
};
}  // namespace

std::unique_ptr<TRotorProtocol> MakeAlphaSpidProtocol() { return std::make_unique<TAlphaSpid>(); }
