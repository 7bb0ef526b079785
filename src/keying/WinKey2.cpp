#include "keying/WinKey2.h"

#include "common/Messages.h"
#include "keying/WinKeyReply.h"
#include "keying/WinKeyText.h"
#include "radio/ComPort.h"

#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// Reads bytes until the chip answers (status and speed-pot bytes skipped) or `ms` passed.
std::optional<uint8_t> AwaitAnswer(TComPort& port, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  QByteArray got;
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0 || !port.WaitForData(int(left))) return std::nullopt;
    uint8_t b = 0;
    while (port.InQueue() > 0 && port.ReadByte(&b)) {
      const TWinKeyReply r = ScanWinKeyReply(QByteArray(1, char(b)));
      if (r.answer) return r.answer;
    }
  }
}

void Drain(TComPort& port, int quietMs) {
  uint8_t b = 0;
  while (port.WaitForData(quietMs))
    while (port.InQueue() > 0 && port.ReadByte(&b)) {
    }
}
}  // namespace

TWinKey2::TWinKey2() = default;
TWinKey2::~TWinKey2() { Close(); }

bool TWinKey2::IsOpen() const { return port_ && port_->Connected(); }

bool TWinKey2::Open(const TWinKeySettings& settings, int wakeWaitMs) {
  Close();
  settings_ = settings;
  version_ = 0;
  QString error;
  const auto block = WinKeyLoadDefaults(settings_, &error);
  if (!block) {
    ShowMessage(error, QStringLiteral("Error!"));
    return false;
  }
  port_ = std::make_unique<TComPort>();
  port_->SetPort(settings_.port);
  port_->SetBaudRate(3);
  port_->SetByteSize(3);
  port_->SetParity(0);
  port_->SetStopBits(2);
  port_->SetDTRControl(1);
  port_->SetRTSControl(0);
  port_->SetReadTimeout(100);
  if (!port_->Open(false)) {
    port_.reset();
    ShowMessage(QStringLiteral("WinKey: Error open COM port!"), QStringLiteral("Error"));
    return false;
  }
  try {
    port_->WriteByte(0x13);
    std::this_thread::sleep_for(std::chrono::milliseconds(wakeWaitMs));
    port_->WriteStr(QByteArray(4, '\x13'));
    port_->PurgeInput();
    port_->WriteStr(QByteArray("\x00\x0a", 2));
    port_->WriteStr(QByteArray("\x00\x04\x55", 3));
    const auto echo = AwaitAnswer(*port_, 500);
    if (!echo || *echo != 0x55) {
      port_->Close();
      port_.reset();
      ShowMessage(QStringLiteral("WinKey not found!"), QStringLiteral("Error!"));
      return false;
    }
    port_->WriteStr(QByteArray("\x00\x02", 2));
    if (const auto v = AwaitAnswer(*port_, 150)) version_ = *v;
    Drain(*port_, 100);
    port_->WriteStr(*block);
    return true;
  } catch (const EComPortError& e) {
    port_->Close();
    port_.reset();
    ShowMessage(QString::fromUtf8(e.what()), QStringLiteral("Error"));
    return false;
  }
}

void TWinKey2::SendText(const QString& text) {
  if (!IsOpen()) return;
  const QByteArray bytes = WinKeyTextBytes(text, settings_.speed);
  if (bytes.isEmpty()) return;
  try {
    port_->WriteStr(bytes);
  } catch (const EComPortError&) {
    // A port that stopped taking bytes is closed; the chip ends keying on its own.
    port_->Close();
  }
}

void TWinKey2::ClearBuffer() {
  if (!IsOpen()) return;
  try {
    port_->WriteByte(0x0A);
  } catch (const EComPortError&) {
    port_->Close();
  }
}

void TWinKey2::Close() {
  if (!port_) return;
  if (port_->Connected()) {
    try {
      port_->WriteStr(QByteArray("\x00\x03", 2));
      port_->WaitUntilSent(200);
    } catch (const EComPortError&) {
    }
  }
  port_->Close();
  port_.reset();
}
