#include "maps/ui/ToneAlarm.h"

#include <QApplication>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <cmath>
#include <numbers>

namespace {
constexpr int kRate = 22050;
}

TToneAlarm::TToneAlarm(QObject* parent) : QObject(parent) {}

TToneAlarm::~TToneAlarm() {
  if (sink_) sink_->stop();
}

std::vector<TTone> TToneAlarm::FixLossTones() { return {{750, 500}, {0, 25}, {1000, 700}, {0, 25}, {750, 500}}; }

std::vector<TTone> TToneAlarm::ErrorTones() { return {{1000, 120}}; }

QByteArray TToneAlarm::Samples(const std::vector<TTone>& tones, int rate) {
  QByteArray out;
  for (const TTone& t : tones) {
    const int count = int(qint64(rate) * t.ms / 1000);
    const int fade = std::min(count / 2, rate / 200);  // 5 ms edges, so the tone does not click
    for (int i = 0; i < count; ++i) {
      double v = 0;
      if (t.hertz > 0) {
        v = std::sin(2 * std::numbers::pi * t.hertz * i / rate) * 0.5;
        if (i < fade) v *= double(i) / fade;
        if (count - i < fade) v *= double(count - i) / fade;
      }
      const qint16 s = qint16(std::lround(v * 32767));
      out.append(char(s & 0xff));
      out.append(char((s >> 8) & 0xff));
    }
  }
  return out;
}

void TToneAlarm::Play(const std::vector<TTone>& tones) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  QAudioFormat format;
  format.setSampleRate(kRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Int16);
  if (device.isNull() || !device.isFormatSupported(format)) {
    QApplication::beep();
    return;
  }
  if (sink_) {
    sink_->stop();
    sink_->deleteLater();
    sink_ = nullptr;
  }
  if (buffer_) buffer_->deleteLater();
  buffer_ = new QBuffer(this);
  buffer_->setData(Samples(tones, kRate));
  buffer_->open(QIODevice::ReadOnly);
  sink_ = new QAudioSink(device, format, this);
  sink_->start(buffer_);
}
