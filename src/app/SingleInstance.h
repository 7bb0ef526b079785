#pragma once
// One logging program per data folder: a lock file decides which process runs, and a local
// server beside it receives text lines from the processes that were refused
// ("MyMessageToFlash", "ReloadCTY_Message"). A second data folder (TOVAK_DATA_DIR, a
// portable copy) has a guard of its own, so both run at the same time.
#include <QLockFile>
#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  // `name` names the local server; the lock file is `lockPath`.
  TSingleInstance(QString name, QString lockPath, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // "Tovak-<uid>-<key>", the key taken from the canonical path of `dataFolder` (the same
  // folder reached through a link or a trailing "/." has the same key), and its lock file
  // in the temporary folder. The folder must exist.
  static QString NameFor(const QString& dataFolder);
  static QString LockPathFor(const QString& dataFolder);

  // True when this process holds the lock and listens for messages; false when another
  // process holds it. A lock left by a process that no longer runs is taken over.
  bool Acquire();
  bool IsPrimary() const { return primary_; }
  // Sends one message line to the process that holds the lock; false when none answers
  // within `timeoutMs`.
  bool SendToPrimary(const QString& message, int timeoutMs = 1500) const;
  void Release();

 signals:
  void MessageReceived(const QString& message);

 private:
  void OnConnection();

  QString name_;
  QLockFile lock_;
  std::unique_ptr<QLocalServer> server_;
  bool primary_ = false;
};
