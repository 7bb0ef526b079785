/*
 * Implements the cipher's key setup and its per-byte step. The constructor shuffles the cards with
 * KeyRand and seeds the five registers from them. Each Encrypt or Decrypt call first runs Shuffle,
 * then combines the byte with cards picked by the registers. Both directions use the same
 * keystream formula and differ only in which of lastPlain_ and lastCipher_ takes the input and
 * which takes the output. A decrypting object therefore has to be given the same byte sequence an
 * encrypting one produced.
 */
#include "table/Sapphire.h"

TSapphire::TSapphire(const void* keyData, std::size_t keySize) {
  const auto* key = static_cast<const std::uint8_t*>(keyData);
  // A 256-byte key has size 0 here and takes the no-key branch. Of a 300-byte key, only the first
  // 44 bytes are used (300 & 0xFF).
  const unsigned size = static_cast<unsigned>(keySize & 0xFF);
  if (size == 0) {
    rotor_ = 1;
    ratchet_ = 3;
    avalanche_ = 5;
    lastPlain_ = 7;
    lastCipher_ = 11;
    for (int i = 0; i < 256; ++i) cards_[i] = static_cast<std::uint8_t>(255 - i);
    return;
  }
  for (int i = 0; i < 256; ++i) cards_[i] = static_cast<std::uint8_t>(i);
  std::uint8_t rsum = 0;
  unsigned keyPos = 0;
  // Works from the top down: card i trades places with a key-chosen card in 0..i, so the cards
  // stay a permutation of 0..255.
  for (int i = 255; i >= 0; --i) {
    const std::uint8_t toSwap = KeyRand(static_cast<unsigned>(i), key, size, &rsum, &keyPos);
    const std::uint8_t t = cards_[i];
    cards_[i] = cards_[toSwap];
    cards_[toSwap] = t;
  }
  rotor_ = cards_[1];
  ratchet_ = cards_[3];
  avalanche_ = cards_[5];
  lastPlain_ = cards_[7];
  // rsum is the running sum left by the last KeyRand call, so the whole key feeds this register.
  lastCipher_ = cards_[rsum];
}

// A key-dependent number in 0..limit: key bytes are folded through the cards into a running
// sum, masked to the smallest all-ones value covering limit; after 11 misses it is reduced
// modulo limit so the loop always ends.
std::uint8_t TSapphire::KeyRand(unsigned limit, const std::uint8_t* key, unsigned keySize, std::uint8_t* rsum,
                                unsigned* keyPos) {
  // The last pass of the constructor's loop asks for limit 0 and gets 0 without consuming a key
  // byte.
  if (limit == 0) return 0;
  unsigned mask = 1;
  while (mask < limit) mask = (mask << 1) + 1;
  unsigned retries = 0;
  unsigned u;
  do {
    *rsum = static_cast<std::uint8_t>(cards_[*rsum] + key[(*keyPos)++]);
    // On wrapping to the start of the key, the key length is added to the sum, so repeated passes
    // over a short key keep moving.
    if (*keyPos >= keySize) {
      *keyPos = 0;
      *rsum = static_cast<std::uint8_t>(*rsum + keySize);
    }
    u = mask & *rsum;
    if (++retries > 11) u %= limit;
  } while (u > limit);
  return static_cast<std::uint8_t>(u);
}

void TSapphire::Shuffle() {
  // rotor_ steps one card per byte and wraps at 256 as a uint8_t. ratchet_ advances by the card
  // rotor_ passes.
  ratchet_ = static_cast<std::uint8_t>(ratchet_ + cards_[rotor_++]);
  const std::uint8_t t = cards_[lastCipher_];
  cards_[lastCipher_] = cards_[ratchet_];
  cards_[ratchet_] = cards_[lastPlain_];
  cards_[lastPlain_] = cards_[rotor_];
  cards_[rotor_] = t;
  avalanche_ = static_cast<std::uint8_t>(avalanche_ + cards_[t]);
}

std::uint8_t TSapphire::Encrypt(std::uint8_t b) {
  Shuffle();
  // The output becomes lastCipher_ and the input lastPlain_, so the next byte's keystream depends
  // on both.
  lastCipher_ = static_cast<std::uint8_t>(
      b ^ cards_[static_cast<std::uint8_t>(cards_[ratchet_] + cards_[rotor_])] ^
      cards_[cards_[static_cast<std::uint8_t>(cards_[lastPlain_] + cards_[lastCipher_] + cards_[avalanche_])]]);
  lastPlain_ = b;
  return lastCipher_;
}

std::uint8_t TSapphire::Decrypt(std::uint8_t b) {
  Shuffle();
  lastPlain_ = static_cast<std::uint8_t>(
      b ^ cards_[static_cast<std::uint8_t>(cards_[ratchet_] + cards_[rotor_])] ^
      cards_[cards_[static_cast<std::uint8_t>(cards_[lastPlain_] + cards_[lastCipher_] + cards_[avalanche_])]]);
  lastCipher_ = b;
  return lastPlain_;
}

void TSapphire::Encrypt(void* data, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(data);
  // In place, in order from the first byte; this object's state carries on into the next call.
  for (std::size_t i = 0; i < size; ++i) p[i] = Encrypt(p[i]);
}

void TSapphire::Decrypt(void* data, std::size_t size) {
  auto* p = static_cast<std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) p[i] = Decrypt(p[i]);
}
