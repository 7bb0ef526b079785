#include "cluster/ui/AlertPlayer.h"

#include "cluster/SoundClip.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QMediaDevices>

TAlertPlayer::TAlertPlayer(QObject* parent) : QObject(parent) {}

TAlertPlayer::~TAlertPlayer() { Stop(); }

QStringList TAlertPlayer::DeviceNames() {
  QStringList names{QStringLiteral("System default")};
  for (const QAudioDevice& d : QMediaDevices::audioOutputs()) names << d.description();
  return names;
}

void TAlertPlayer::Report(const QString& text) {
  if (reported_.contains(text)) return;
  reported_.insert(text);
  emit Problem(text);
}

void TAlertPlayer::Stop() {
  if (!sink_) return;
  QAudioSink* sink = sink_;
  sink_ = nullptr;
  sink->disconnect(this);
  sink->stop();
  sink->deleteLater();
  buffer_->deleteLater();
  buffer_ = nullptr;
}

bool TAlertPlayer::Play(const QString& file) {
  if (sink_ || file.isEmpty()) return false;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    Report(QStringLiteral("Can not open sound file ") + file);
    return false;
  }
  if (f.size() > kMaxSoundFileBytes) {
    Report(QStringLiteral("Sound file too large: ") + file);
    return false;
  }
  TSoundClip clip;
  QString why;
  if (!DecodeSoundFile(f.readAll(), &clip, &why)) {
    Report(QStringLiteral("Can not play sound file ") + file + QStringLiteral(" (") + why + QStringLiteral(")"));
    return false;
  }
  const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
  QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device_ > 0 && device_ <= outputs.size()) device = outputs.at(device_ - 1);
  if (device.isNull()) {
    Report(QStringLiteral("No sound output device"));
    return false;
  }
  QAudioFormat format;
  format.setSampleRate(clip.sampleRate);
  format.setChannelCount(clip.channels);
  format.setSampleFormat(clip.bitsPerSample == 8    ? QAudioFormat::UInt8
                         : clip.bitsPerSample == 16 ? QAudioFormat::Int16
                                                    : QAudioFormat::Int32);
  if (!device.isFormatSupported(format)) {
    Report(QStringLiteral("The sound device can not play ") + file);
    return false;
  }
  buffer_ = new QBuffer(this);
  buffer_->setData(clip.samples);
  buffer_->open(QIODevice::ReadOnly);
  sink_ = new QAudioSink(device, format, this);
  connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
    if (state == QAudio::IdleState || state == QAudio::StoppedState) {
      Stop();
      emit Finished();
    }
  });
  sink_->start(buffer_);
  if (sink_ && sink_->error() != QAudio::NoError) {
    Report(QStringLiteral("The sound device can not play ") + file);
    Stop();
    return false;
  }
  return true;
}
