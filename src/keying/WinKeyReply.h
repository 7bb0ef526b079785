#pragma once
// Bytes the keyer chip sends on its own or in answer. With the top two bits 11 a byte is a
// status report, with 10 a speed-pot reading (its low six bits), anything else an echo or
// answer byte.
#include <QByteArray>

#include <cstdint>
#include <optional>

struct TWinKeyReply {
  std::optional<uint8_t> answer;  // the first echo/answer byte
  int statusCount = 0;            // status bytes before it
  std::optional<uint8_t> lastStatus;
  std::optional<int> speedPot;    // the last speed-pot reading before it
  int used = 0;                   // bytes read up to and including the answer
};

TWinKeyReply ScanWinKeyReply(const QByteArray& bytes);
