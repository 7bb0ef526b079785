#pragma once
// The GPS component: reads NMEA sentences from a receiver on a serial port (or gpsd's
// reports from 127.0.0.1:2947), keeps TGpsData and tells its owner what happened.
//
// Every processed sentence restarts a watchdog (3000 ms); when it runs out, ConnectionLost
// is emitted once, and again only after sentences came and stopped once more. Everything
// runs on the thread that owns the object: the serial reader hands its byte count over
// synchronously before the bytes are read.
#include "maps/GpsData.h"
#include "maps/GpsSettings.h"
#include "maps/NmeaDecoder.h"

#include <QObject>
#include <QString>

#include <memory>

class QTcpSocket;
class QTimer;
class TComPort;

class TGPS : public QObject {
  Q_OBJECT

 public:
  static constexpr int kWatchdogMs = 3000;

  explicit TGPS(QObject* parent = nullptr);
  ~TGPS() override;

  // Opens the receiver's port with the reader thread, or connects to gpsd for the port
  // "gpsd". False when the serial port cannot be opened (the component then has no port).
  bool Open(const TGpsSettings& settings);
  void Close();
  bool Connected() const;
  const TGpsData& Data() const { return data_; }

  // Bytes from the receiver, as the serial reader delivers them.
  void Feed(QByteArrayView bytes);
  // One line of gpsd's stream.
  void FeedGpsdLine(QByteArrayView line);

  // For the tests: a shorter watchdog, another gpsd address.
  void SetWatchdogInterval(int ms);
  void SetGpsdAddress(const QString& host, quint16 port);

 signals:
  // After a valid RMC fix (or gpsd position).
  void ValidFix();
  // A bad checksum or a malformed sentence; `text` is the error text.
  void ErrorOccurred(const QString& text);
  // The fix was valid and the last sentence says it is not: sound the fix-loss alarm.
  void FixLost();
  // No sentence for the watchdog interval.
  void ConnectionLost();

 private:
  void Handle(const TGpsEvent& event);
  void ReadSerial(int count);
  void ReadGpsd();

  TGpsData data_;
  TNmeaLineReader lines_;
  std::unique_ptr<TComPort> port_;
  QTcpSocket* gpsd_ = nullptr;
  QByteArray gpsdBuffer_;
  QTimer* watchdog_;
  QString gpsdHost_ = QStringLiteral("127.0.0.1");
  quint16 gpsdPort_ = kGpsdPort;
};
