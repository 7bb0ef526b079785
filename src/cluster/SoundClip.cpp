#include "cluster/SoundClip.h"

#include <QString>

#include <cstdint>
#include <cstring>

namespace {

uint32_t Le32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}
uint16_t Le16(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return uint16_t(u[0] | u[1] << 8);
}

bool Fail(QString* why, const char* text) {
  if (why) *why = QString::fromLatin1(text);
  return false;
}

}  // namespace

bool DecodeSoundFile(const QByteArray& bytes, TSoundClip* clip, QString* why) {
  *clip = TSoundClip();
  const qsizetype size = bytes.size();
  if (size > kMaxSoundFileBytes) return Fail(why, "file too large");
  const char* d = bytes.constData();
  if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    clip->samples = bytes;  // raw 8-bit mono 11025
    return true;
  }
  bool haveFormat = false;
  qsizetype pos = 12;
  // Chunks: four-character id, 32-bit length, data padded to an even length.
  while (size - pos >= 8) {
    const char* id = d + pos;
    const uint32_t length = Le32(d + pos + 4);
    pos += 8;
    const qsizetype left = size - pos;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      if (length < 16 || qsizetype(length) > left) return Fail(why, "bad format chunk");
      const uint16_t tag = Le16(d + pos);
      clip->channels = Le16(d + pos + 2);
      clip->sampleRate = int(Le32(d + pos + 4));
      clip->bitsPerSample = Le16(d + pos + 14);
      // 1: PCM; 0xFFFE: extensible, whose sub-format is taken to be PCM when the bit
      // depth is one this player has.
      if (tag != 1 && tag != 0xFFFE) return Fail(why, "not PCM");
      if (clip->channels < 1 || clip->channels > 2) return Fail(why, "unsupported channel count");
      if (clip->sampleRate < 1000 || clip->sampleRate > 192000) return Fail(why, "unsupported sample rate");
      if (clip->bitsPerSample != 8 && clip->bitsPerSample != 16 && clip->bitsPerSample != 32)
        return Fail(why, "unsupported sample size");
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (!haveFormat) return Fail(why, "data before format");
      // A length beyond the file (a recording cut short) plays what is there.
      const qsizetype n = std::min<qsizetype>(qsizetype(length), left);
      const qsizetype frame = qsizetype(clip->channels) * (clip->bitsPerSample / 8);
      clip->samples = bytes.mid(pos, n - n % frame);
      return true;
    }
    if (qsizetype(length) > left) break;
    pos += qsizetype(length) + (length & 1);
  }
  return Fail(why, "no sound data");
}
