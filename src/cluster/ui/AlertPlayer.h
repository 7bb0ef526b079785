#pragma once
// Plays the alert sounds of spots and talk messages on the chosen output device.
//
// One sound at a time: a request while one is playing is dropped. A file that cannot be
// read or played, or a machine without an output device, is reported once per session
// (Problem), so an evening of spots does not repeat the same message.
#include <QObject>
#include <QSet>
#include <QString>

class QAudioSink;
class QBuffer;

class TAlertPlayer : public QObject {
  Q_OBJECT

 public:
  explicit TAlertPlayer(QObject* parent = nullptr);
  ~TAlertPlayer() override;

  // The devices offered: "System default" first, then every output device by name. The
  // index into this list is what [SpotMachine] DeviceID stores.
  static QStringList DeviceNames();
  void SetDeviceIndex(int index) { device_ = index; }

  // Starts playing the file; false when it was dropped or could not be played.
  bool Play(const QString& file);
  bool Playing() const { return sink_ != nullptr; }
  void Stop();

 signals:
  void Problem(const QString& text);
  void Finished();

 private:
  void Report(const QString& text);

  int device_ = 0;
  QAudioSink* sink_ = nullptr;
  QBuffer* buffer_ = nullptr;
  QSet<QString> reported_;
};
