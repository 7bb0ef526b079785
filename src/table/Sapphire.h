#pragma once
// The Sapphire II stream cipher: a 256-entry card permutation shuffled by the key, then
// one byte at a time with the rotor, ratchet, avalanche, last-plain and last-cipher
// registers. Each byte's keystream depends on the plain and cipher text before it, so
// encryption and decryption must each run over the bytes in order from the start.
#include <cstddef>
#include <cstdint>

class TSapphire {
 public:
  // Key bytes as given; the key length is taken modulo 256 like the cipher's one-byte
  // length register, and a key of no bytes (after that) sets the cipher's hash state.
  TSapphire(const void* key, std::size_t keySize);

  std::uint8_t Encrypt(std::uint8_t b);
  std::uint8_t Decrypt(std::uint8_t b);
  void Encrypt(void* data, std::size_t size);
  void Decrypt(void* data, std::size_t size);

 private:
  std::uint8_t KeyRand(unsigned limit, const std::uint8_t* key, unsigned keySize, std::uint8_t* rsum, unsigned* keyPos);
  void Shuffle();

  std::uint8_t cards_[256];
  std::uint8_t rotor_ = 0, ratchet_ = 0, avalanche_ = 0, lastPlain_ = 0, lastCipher_ = 0;
};
