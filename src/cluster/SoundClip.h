#pragma once
// The samples of an alert sound file.
//
// A RIFF/WAVE file with uncompressed PCM (8, 16 or 32 bits, 1 or 2 channels) is played in
// its own format. Any other file is taken as raw 8-bit mono samples at 11025 per second,
// the format the alert sounds have always been recorded in.
#include <QByteArray>

struct TSoundClip {
  int sampleRate = 11025;
  int channels = 1;
  int bitsPerSample = 8;  // 8 unsigned; 16 and 32 signed little-endian
  QByteArray samples;
};

// Files larger than this are not played (an alert is a few seconds at most).
inline constexpr qsizetype kMaxSoundFileBytes = 16 * 1024 * 1024;

// The clip of a file's bytes. A RIFF header that does not describe PCM that can be played
// gives false and *why a short reason; every length is checked against what is left.
bool DecodeSoundFile(const QByteArray& bytes, TSoundClip* clip, QString* why = nullptr);
