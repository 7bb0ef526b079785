#include "radio/RotorSerialLink.h"

#include <algorithm>
#include <chrono>

namespace {
// How long written bytes may take to leave before they are given up and discarded: a few
// bytes at the slowest rate of the table, with room to spare.
constexpr int kDrainMs = 2000;
const QString kCancelled = QStringLiteral("the rotor link was closed");
}  // namespace

TRotorSerialLink::TRotorSerialLink() = default;

bool TRotorSerialLink::Open(const TRotorSettings& s) {
  port_.SetPort(s.COMPort);
  port_.SetBaudRate(s.BaudRate);
  port_.SetByteSize(s.ByteSize);
  port_.SetParity(s.Parity);
  port_.SetStopBits(s.StopBits);
  port_.SetDTRControl(s.DTRControl ? 1 : 0);
  port_.SetRTSControl(s.RTSControl ? 1 : 0);
  return port_.Open(false);
}

void TRotorSerialLink::Close() { port_.Close(); }

bool TRotorSerialLink::Cancelled() {
  std::lock_guard lock(mutex_);
  if (cancelled_) error_ = kCancelled;
  return cancelled_;
}

bool TRotorSerialLink::Send(const QByteArray& bytes) {
  if (Cancelled()) return false;
  try {
    if (port_.WriteStr(bytes) == bytes.size()) return true;
    error_ = port_.Lost() ? QStringLiteral("the rotor port went away") : QStringLiteral("the rotor port is closed");
  } catch (const EComPortError& e) {
    error_ = QString::fromUtf8(e.what());
  }
  return false;
}

bool TRotorSerialLink::DiscardOutput() {
  if (Cancelled()) return false;
  // Once the queue has drained there is nothing left to discard, and the discard itself
  // is skipped: on a pseudo-terminal the kernel reports an empty queue at once and a
  // discard would reach into the far side's unread input.
  if (!port_.WaitUntilSent(kDrainMs)) port_.PurgeOutput();
  return !Cancelled();
}

bool TRotorSerialLink::Pause(int ms) {
  std::unique_lock lock(mutex_);
  cv_.wait_for(lock, std::chrono::milliseconds(std::min(ms, pauseLimit_.load())), [this] { return cancelled_; });
  if (cancelled_) error_ = kCancelled;
  return !cancelled_;
}

bool TRotorSerialLink::ReadLine(QByteArray* line, int timeoutMs) {
  line->clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (line->size() < 256) {
    if (Cancelled()) return false;
    if (!port_.WaitForData(50)) {
      if (std::chrono::steady_clock::now() >= deadline) break;
      continue;
    }
    uint8_t b = 0;
    try {
      if (!port_.ReadByte(&b)) continue;
    } catch (const EComPortError& e) {
      error_ = QString::fromUtf8(e.what());
      return false;
    }
    if (b == '\r' || b == '\n') {
      if (line->isEmpty()) continue;
      return true;
    }
    line->append(static_cast<char>(b));
  }
  error_ = QStringLiteral("no answer from the rotor");
  return false;
}

void TRotorSerialLink::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  cv_.notify_all();
}
