#pragma once
// Key and PTT on the modem lines of a serial port: a port of its own (opened here), or the
// CAT engine's open port, borrowed for as long as the engine exists. The line indexes are
// those of the CW/PTT settings: 0 RTS, 1 DTR, 2 none.
#include "keying/KeyLines.h"

#include <QString>

#include <memory>

class TComPort;

enum TModemLineChoice : int { kLineRts = 0, kLineDtr = 1, kLineNone = 2 };

class TComPortLines : public TKeyLines {
 public:
  // Uses `borrowed` (not owned; may be closed, or null).
  TComPortLines(TComPort* borrowed, int cwLine, int pttLine);
  // Opens `portName` on its own, both lines low; Opened() says whether it worked.
  TComPortLines(const QString& portName, int cwLine, int pttLine);
  ~TComPortLines() override;

  bool Opened() const;
  TComPort* Port() const { return port_; }

  void SetKey(bool down) override;
  void SetPtt(bool on) override;

 private:
  void Set(int line, bool on);
  std::unique_ptr<TComPort> own_;
  TComPort* port_ = nullptr;
  int cwLine_;
  int pttLine_;
};
