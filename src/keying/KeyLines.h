#pragma once
// The two lines a line keyer switches: the key and PTT. Implementations must accept calls
// from the keyer's timing thread.
class TKeyLines {
 public:
  virtual ~TKeyLines() = default;
  virtual void SetKey(bool down) = 0;
  virtual void SetPtt(bool on) = 0;
};
