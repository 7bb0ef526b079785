#pragma once
// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, the end of the desktop session) delivered
// as a Qt signal on the event loop, so the program closes as its Exit command does. The
// handler only writes the signal number into a socket pair.
#include <QObject>

class QSocketNotifier;

class TSignalWatcher : public QObject {
  Q_OBJECT

 public:
  explicit TSignalWatcher(QObject* parent = nullptr);
  ~TSignalWatcher() override;

 signals:
  void Signalled(int signalNumber);

 private:
  void OnReadable();
  QSocketNotifier* notifier_ = nullptr;
};
