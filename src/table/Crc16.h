#pragma once
// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final XOR.
// The key block of a protected table carries it over the 38 plain key characters.
#include <cstddef>
#include <cstdint>

std::uint16_t Crc16Modbus(const void* data, std::size_t size, std::uint16_t crc = 0xFFFF);
