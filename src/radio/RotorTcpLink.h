#pragma once
// The rotor link over TCP, to hamlib's rotctld. Plain sockets with poll() and a wake
// descriptor, so it runs on the rotor's worker without an event loop and Cancel() ends any
// wait at once. A connection that the daemon dropped (it was restarted) is made again once
// before a command is given up.
#include "radio/RotorLink.h"

#include <QString>

#include <atomic>
#include <cstdint>

// "host:port" (IPv6 addresses in brackets: "[::1]:4533"); false when it is not one.
bool ParseHostPort(const QString& text, QString* host, uint16_t* port);

class TRotorTcpLink : public TRotorLink {
 public:
  TRotorTcpLink();
  ~TRotorTcpLink() override;
  TRotorTcpLink(const TRotorTcpLink&) = delete;
  TRotorTcpLink& operator=(const TRotorTcpLink&) = delete;

  // Connects within `timeoutMs`; false with Error() set.
  bool Open(const QString& host, uint16_t port, int timeoutMs = 3000);
  // Closes the connection; the worker must not be using the link any more.
  void Close();

  bool Send(const QByteArray& bytes) override;
  bool DiscardOutput() override { return true; }  // the kernel delivers what was sent
  bool Pause(int ms) override;
  bool ReadLine(QByteArray* line, int timeoutMs) override;
  void Cancel() override;
  bool Connected() const override { return up_.load(); }
  bool Reconnect() override;

 private:
  bool Connect(int timeoutMs);
  void Drop();
  // The peer closed the connection (or reset it) since the last look.
  bool PeerGone();

  QString host_;
  uint16_t port_ = 0;
  int fd_ = -1;
  int wakeFd_ = -1;
  std::atomic<bool> up_{false};
  std::atomic<bool> cancelled_{false};
  QByteArray buffer_;
};
