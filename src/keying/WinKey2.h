#pragma once
// TWinKey2: a WinKey2 keyer chip on a serial port (1200 baud, 8 data bits, no parity, two
// stop bits, DTR on, RTS off). Open wakes the chip, checks that it echoes, puts it in host
// mode and loads every parameter from the settings; SendText hands it texts; Close leaves
// host mode. The chip does the Morse timing, PTT lead and tail and the sidetone itself.
//
// A chip that does not echo is reported once ("WinKey not found!") and its port is closed
// again, so the port is free for the next try. Bytes the chip sends on its own (status,
// speed pot) are read past while waiting for the echo.
#include "keying/WinKeySettings.h"

#include <QString>

#include <memory>

class TComPort;

class TWinKey2 {
 public:
  TWinKey2();
  ~TWinKey2();  // Close()
  TWinKey2(const TWinKey2&) = delete;
  TWinKey2& operator=(const TWinKey2&) = delete;

  // Opens and initialises the chip; false (after a message) when the port cannot be
  // opened, the chip does not answer, or a setting does not fit. `wakeWaitMs` is the pause
  // after the first wake byte (500 ms for the chip; tests shorten it).
  bool Open(const TWinKeySettings& settings, int wakeWaitMs = 500);
  bool IsOpen() const;
  // Sends one text at the configured speed; nothing while closed.
  void SendText(const QString& text);
  // Drops what the chip has buffered (the Escape key).
  void ClearBuffer();
  // Leaves host mode (00 03) and closes the port.
  void Close();
  int Speed() const { return settings_.speed; }
  // The chip's firmware version from the host-open answer; 0 when it gave none.
  int Version() const { return version_; }

 private:
  std::unique_ptr<TComPort> port_;
  TWinKeySettings settings_;
  int version_ = 0;
};
