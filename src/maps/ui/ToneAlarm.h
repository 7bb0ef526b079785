#pragma once
// Plays a short sequence of tones (the GPS fix-loss alarm, the error beep) on the default
// audio output without holding up the caller: the samples are made at once and handed to
// the audio device, which plays them while the event loop goes on. Without an audio device
// the system bell sounds instead.
#include <QObject>

#include <vector>

class QAudioSink;
class QBuffer;

struct TTone {
  int hertz = 0;  // 0: a pause
  int ms = 0;
};

class TToneAlarm : public QObject {
  Q_OBJECT

 public:
  explicit TToneAlarm(QObject* parent = nullptr);
  ~TToneAlarm() override;

  // 750 Hz for 500 ms, 1000 Hz for 700 ms, 750 Hz for 500 ms, with 25 ms pauses.
  static std::vector<TTone> FixLossTones();
  // One short tone.
  static std::vector<TTone> ErrorTones();

  // Starts playing; a sequence still playing is cut off.
  void Play(const std::vector<TTone>& tones);
  // The 16-bit mono samples of a sequence at `rate` samples per second.
  static QByteArray Samples(const std::vector<TTone>& tones, int rate);

 private:
  QAudioSink* sink_ = nullptr;
  QBuffer* buffer_ = nullptr;
};
