#include "radio/RotorProtocol.h"

#include "radio/RotorBackends.h"
#include "radio/RotorLink.h"

const QString kRotorNone = QStringLiteral("None");
const QString kRotorRotctld = QStringLiteral("hamlib rotctld");

namespace {
struct TRotorType {
  const char* name;
  std::unique_ptr<TRotorProtocol> (*make)();
};
const TRotorType kTypes[] = {
    {"Yaesu GS232A", MakeGs232Protocol},          {"Yaesu GS232B", MakeGs232Protocol},
    {"RC2800x (M2 Rotors)", MakeRc2800Protocol},  {"HyGain DCU-1", MakeDcu1Protocol},
    {"ProSisTel C", MakeProSisTelCProtocol},      {"ProSisTel D", MakeProSisTelDProtocol},
    {"Alpha Spid", MakeAlphaSpidProtocol},        {"hamlib rotctld", MakeRotctldProtocol},
};
}  // namespace

QStringList RotorTypeNames() {
  QStringList names{kRotorNone};
  for (const auto& t : kTypes) names << QString::fromLatin1(t.name);
  return names;
}

std::unique_ptr<TRotorProtocol> MakeRotorProtocol(const QString& type) {
  for (const auto& t : kTypes)
    if (type == QLatin1String(t.name)) return t.make();
  return nullptr;
}

int CorrectedHeading(int requested, int correction) {
  // A full reduction: one step of +-360 covers every heading the windows ask for with a
  // correction of less than a full turn, and this also keeps anything beyond that in range.
  const long long a = (static_cast<long long>(requested) + correction) % 360;
  return static_cast<int>(a < 0 ? a + 360 : a);
}

QByteArray ThreeDigits(int azimuth) { return QByteArray::number(azimuth).rightJustified(3, '0'); }

bool SendTurnBytes(TRotorLink& link, const QByteArray& bytes, QString* error) {
  if (link.Send(bytes)) return true;
  if (error) *error = link.Error();
  return false;
}
