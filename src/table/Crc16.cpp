/*
 * Computes CRC-16/MODBUS byte by byte through a 256-entry table built at compile time.
 */
#include "table/Crc16.h"

#include <array>

namespace {
constexpr std::array<std::uint16_t, 256> MakeTable() {
  std::array<std::uint16_t, 256> t{};
  for (unsigned i = 0; i < 256; ++i) {
    std::uint16_t c = static_cast<std::uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
    t[i] = c;
  }
  return t;
}
constexpr auto kTable = MakeTable();
}  // namespace

std::uint16_t Crc16Modbus(const void* data, std::size_t size, std::uint16_t crc) {
  const auto* p = static_cast<const unsigned char*>(data);
  // Passing one call's result as crc continues the sum across pieces, as TryPassword does over the
  // key text and then its stored check bytes.
  for (std::size_t i = 0; i < size; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ p[i]) & 0xFF]);
  return crc;
}
