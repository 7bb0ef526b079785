#include "radio/ui/SetupRadio.h"

#include "common/Messages.h"
#include "radio/ComPort.h"
#include "radio/SerialPorts.h"
#include "radio/TvCat.h"

std::optional<uint8_t> BaudIndexFromText(const QString& text) {
  bool ok = false;
  const qlonglong rate = text.trimmed().toLongLong(&ok);
  if (!ok || rate < 110 || rate > 256000) return std::nullopt;
  uint8_t index = 0;
  for (int i = 0; i < kBaudRateCount; ++i)
    if (kBaudRates[i] <= rate) index = static_cast<uint8_t>(i);
  return index;
}

QStringList SetupPortChoices(const QString& current, bool systemPorts) {
  if (systemPorts) return SerialPortChoices(current);
  QStringList ports;
  for (int i = 1; i <= 30; ++i) ports << QStringLiteral("COM%1").arg(i);
  if (!current.isEmpty() && !ports.contains(current)) ports << current;
  return ports;
}

bool ApplySetupRadio(TRadioSetupTarget& target, std::array<TSetupRadioPage, 2> pages,
                     const TSetupRadioOptions& options) {
  std::array<bool, 2> store{};
  for (int i = 0; i < 2; ++i) {
    TSetupRadioPage& page = pages[static_cast<size_t>(i)];
    store[static_cast<size_t>(i)] = !page.settings.COMPort.trimmed().isEmpty() || (i == 0 && options.alwaysStorePage1);
    if (!store[static_cast<size_t>(i)]) continue;
    const auto baud = BaudIndexFromText(page.baudText);
    if (!baud) {
      ShowMessage(QStringLiteral("Please, enter a valid baud rate for RIG %1.").arg(i + 1), QStringLiteral("Error"));
      return false;
    }
    page.settings.BaudRate = *baud;
  }
  target.BeforeStore();
  for (int i = 0; i < 2; ++i) {
    if (!store[static_cast<size_t>(i)]) continue;
    const TSetupRadioPage& page = pages[static_cast<size_t>(i)];
    target.Store(i + 1, page.settings);
    target.SetDebug(i + 1, page.debug);
  }
  target.AfterStore();
  return true;
}

TTvCatSetupTarget::TTvCatSetupTarget(TTvCat& cat, std::function<void()> before, std::function<void()> after)
    : cat_(cat), before_(std::move(before)), after_(std::move(after)) {}

TRigSettings TTvCatSetupTarget::Settings(int rig) const {
  return rig == 2 ? cat_.Rig2().Settings() : cat_.Rig1().Settings();
}

void TTvCatSetupTarget::Store(int rig, const TRigSettings& settings) {
  TRig& engine = rig == 2 ? cat_.Rig2() : cat_.Rig1();
  engine.ApplySettings(settings);
  engine.SaveSettings();
}

void TTvCatSetupTarget::SetDebug(int rig, bool on) {
  TRig& engine = rig == 2 ? cat_.Rig2() : cat_.Rig1();
  if (on)
    engine.StartDebug(QStringLiteral("debug_rig%1.txt").arg(rig));
  else
    engine.StopDebug();
}

void TTvCatSetupTarget::BeforeStore() {
  if (before_) before_();
  cat_.StopAll();
}

void TTvCatSetupTarget::AfterStore() {
  cat_.StartAll();
  if (after_) after_();
}
