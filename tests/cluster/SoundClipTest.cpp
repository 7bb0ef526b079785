// Alert sound files: WAV files in their own format, anything else as raw 8-bit mono.
#include "cluster/SoundClip.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

QByteArray Le(uint32_t v, int n) {
  QByteArray b;
  for (int i = 0; i < n; ++i) b.append(char((v >> (8 * i)) & 0xFF));
  return b;
}

QByteArray Chunk(const char* id, const QByteArray& data, int declared = -1) {
  QByteArray c = QByteArray(id, 4) + Le(uint32_t(declared < 0 ? data.size() : declared), 4) + data;
  if (data.size() % 2) c.append('\0');
  return c;
}

QByteArray Fmt(int tag, int channels, int rate, int bits) {
  return Le(uint32_t(tag), 2) + Le(uint32_t(channels), 2) + Le(uint32_t(rate), 4) +
         Le(uint32_t(rate * channels * bits / 8), 4) + Le(uint32_t(channels * bits / 8), 2) + Le(uint32_t(bits), 2);
}

QByteArray Riff(const QByteArray& chunks) { return "RIFF" + Le(uint32_t(chunks.size() + 4), 4) + "WAVE" + chunks; }

}  // namespace

TEST(SoundClip, DecodesWavAndRawFiles) {
  struct Case {
    const char* name;
    QByteArray bytes;
    bool ok;
    int rate, channels, bits;
    qsizetype samples;
  };
  const QByteArray pcm(10, 'x');
  const Case cases[] = {
      {"raw bytes", QByteArray("\x80\x90\xa0 not a header", 18), true, 11025, 1, 8, 18},
      {"empty file", QByteArray(), true, 11025, 1, 8, 0},
      {"16-bit stereo", Riff(Chunk("fmt ", Fmt(1, 2, 44100, 16)) + Chunk("data", QByteArray(16, 'a'))), true, 44100,
       2, 16, 16},
      // An odd-sized chunk before the data is padded to an even length.
      {"list chunk first", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8)) + Chunk("LIST", "abc") + Chunk("data", pcm)), true,
       8000, 1, 8, 10},
      // A data length beyond the file plays the whole frames that are there.
      {"cut short", Riff(Chunk("fmt ", Fmt(1, 2, 22050, 16)) + Chunk("data", pcm, 4000)), true, 22050, 2, 16, 8},
      {"float samples", Riff(Chunk("fmt ", Fmt(3, 1, 44100, 32)) + Chunk("data", pcm)), false, 0, 0, 0, 0},
      {"24-bit", Riff(Chunk("fmt ", Fmt(1, 1, 44100, 24)) + Chunk("data", pcm)), false, 0, 0, 0, 0},
      {"six channels", Riff(Chunk("fmt ", Fmt(1, 6, 44100, 16)) + Chunk("data", pcm)), false, 0, 0, 0, 0},
      {"format chunk too short", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8).left(10))), false, 0, 0, 0, 0},
      {"format longer than file", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8), 4000)), false, 0, 0, 0, 0},
      {"data before format", Riff(Chunk("data", pcm) + Chunk("fmt ", Fmt(1, 1, 8000, 8))), false, 0, 0, 0, 0},
      {"no data chunk", Riff(Chunk("fmt ", Fmt(1, 1, 8000, 8))), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSoundClip clip;
    QString why;
    ASSERT_EQ(DecodeSoundFile(c.bytes, &clip, &why), c.ok) << why.toStdString();
    if (!c.ok) {
      EXPECT_FALSE(why.isEmpty());
      continue;
    }
    EXPECT_EQ(clip.sampleRate, c.rate);
    EXPECT_EQ(clip.channels, c.channels);
    EXPECT_EQ(clip.bitsPerSample, c.bits);
    EXPECT_EQ(clip.samples.size(), c.samples);
  }
}

TEST(SoundClip, RefusesFilesBeyondTheCap) {
  TSoundClip clip;
  EXPECT_FALSE(DecodeSoundFile(QByteArray(kMaxSoundFileBytes + 1, '\x80'), &clip));
}
