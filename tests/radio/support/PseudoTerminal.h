#pragma once
// A pseudo-terminal pair for serial-port tests: the code under test opens SlavePath() as its
// serial port, the test (or a fake radio) talks through the master side. Both sides are raw.
#include <QByteArray>
#include <QString>

class TPseudoTerminal {
 public:
  TPseudoTerminal();
  ~TPseudoTerminal();
  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  bool IsOpen() const { return master_ >= 0; }
  QString SlavePath() const { return slavePath_; }
  int MasterFd() const { return master_; }
  // The test's own descriptor of the slave side, to look at the line settings the port set.
  int SlaveFd() const { return slave_; }

  // Writes all bytes to the master side; false when they could not be written in time.
  bool Write(const QByteArray& bytes, int timeoutMs = 2000);
  // Reads from the master side until `count` bytes arrived or `timeoutMs` passed.
  QByteArray Read(int count, int timeoutMs);
  // Waits up to `timeoutMs` for the first byte, then collects bytes until the line has been
  // quiet for `quietMs`.
  QByteArray ReadAvailable(int timeoutMs, int quietMs = 30);
  // The far end goes away, as when a USB adapter is unplugged.
  void CloseMaster();

 private:
  int master_ = -1;
  int slave_ = -1;  // held open so the pair survives while the port under test reopens
  QString slavePath_;
};
