#include "keying/ComPortLines.h"

#include "radio/ComPort.h"

TComPortLines::TComPortLines(TComPort* borrowed, int cwLine, int pttLine)
    : port_(borrowed), cwLine_(cwLine), pttLine_(pttLine) {}

TComPortLines::TComPortLines(const QString& portName, int cwLine, int pttLine)
    : own_(std::make_unique<TComPort>()), cwLine_(cwLine), pttLine_(pttLine) {
  own_->SetPort(portName);
  own_->SetDTRControl(0);
  own_->SetRTSControl(0);
  if (own_->Open(false)) port_ = own_.get();
}

TComPortLines::~TComPortLines() {
  // Whatever happened before, the port is left with the key up and PTT off.
  Set(cwLine_, false);
  Set(pttLine_, false);
  if (own_) own_->Close();
}

bool TComPortLines::Opened() const { return port_ && port_->Connected(); }

void TComPortLines::SetKey(bool down) { Set(cwLine_, down); }
void TComPortLines::SetPtt(bool on) { Set(pttLine_, on); }

void TComPortLines::Set(int line, bool on) {
  if (!port_) return;
  if (line == kLineRts) port_->SetRtsLine(on);
  else if (line == kLineDtr) port_->SetDtrLine(on);
}
