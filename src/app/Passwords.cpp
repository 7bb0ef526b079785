#include "app/Passwords.h"

#include "common/DataFolder.h"
#include "common/Messages.h"
#include "settings/TvIniFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

using TAnswer = TPasswordBackend::TAnswer;

class TKeychainBackend : public TPasswordBackend {
 public:
  explicit TKeychainBackend(int timeoutMs) : timeoutMs_(timeoutMs) {}

  TAnswer Read(const QString& key, QString* password) override {
    if (!CanWait()) return TAnswer::NoKeyring;
    return Run(new QKeychain::ReadPasswordJob(QString::fromLatin1(kPasswordService)), key, password);
  }

  TAnswer Write(const QString& key, const QString& password) override {
    if (!CanWait()) return TAnswer::NoKeyring;
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kPasswordService));
    job->setTextData(password);
    return Run(job, key, nullptr);
  }

  TAnswer Remove(const QString& key) override {
    if (!CanWait()) return TAnswer::NoKeyring;
    const TAnswer answer = Run(new QKeychain::DeletePasswordJob(QString::fromLatin1(kPasswordService)), key, nullptr);
    // Nothing to remove is as good as removed.
    return answer == TAnswer::NotFound ? TAnswer::Done : answer;
  }

 private:
  // The wait needs the application's event loop on this thread.
  static bool CanWait() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
  }

  // Starts the job and waits for its answer; a read's text goes to `text`. A job that is
  // still running when the wait times out is left to end on its own and free itself.
  TAnswer Run(QKeychain::Job* job, const QString& key, QString* text) {
    job->setAutoDelete(false);
    // Never fall back to the keychain library's plain-text settings file.
    job->setInsecureFallback(false);
    job->setKey(key);
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
      finished = true;
      error = j->error();
      if (text && error == QKeychain::NoError)
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) *text = read->textData();
      loop.quit();
    });
    QTimer::singleShot(timeoutMs_, &loop, &QEventLoop::quit);
    job->start();
    // Timers and sockets go on while the keyring answers; the user cannot re-enter.
    if (!finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
      QObject::disconnect(job, nullptr, &loop, nullptr);
      job->setAutoDelete(true);
      return TAnswer::NoKeyring;
    }
    job->deleteLater();
    switch (error) {
      case QKeychain::NoError: return TAnswer::Done;
      case QKeychain::EntryNotFound: return TAnswer::NotFound;
      default: return TAnswer::NoKeyring;
    }
  }

  int timeoutMs_;
};

}  // namespace

std::unique_ptr<TPasswordBackend> MakeKeychainBackend(int timeoutMs) {
  return std::make_unique<TKeychainBackend>(timeoutMs);
}

TPasswordStore::TPasswordStore(std::unique_ptr<TPasswordBackend> backend) : backend_(std::move(backend)) {}

void TPasswordStore::Answered(TAnswer answer) {
  if (answer == TAnswer::NoKeyring) keyringAvailable_ = false;
}

QString TPasswordStore::Read(const QString& key) {
  const auto known = session_.constFind(key);
  if (known != session_.constEnd()) return *known;
  QString password;
  if (keyringAvailable_ && backend_) {
    const TAnswer answer = backend_->Read(key, &password);
    Answered(answer);
    if (answer != TAnswer::Done) password.clear();
  }
  // Remembered either way, so that the keyring is asked once per key and session.
  if (keyringAvailable_) session_.insert(key, password);
  return password;
}

bool TPasswordStore::Write(const QString& key, const QString& password) {
  if (password.isEmpty()) {
    Remove(key);
    return keyringAvailable_;
  }
  session_.insert(key, password);
  if (!keyringAvailable_ || !backend_) return false;
  Answered(backend_->Write(key, password));
  return keyringAvailable_;
}

void TPasswordStore::Remove(const QString& key) {
  session_.insert(key, QString());
  if (keyringAvailable_ && backend_) Answered(backend_->Remove(key));
}

TPasswordStore& PasswordStore() {
  static TPasswordStore store(MakeKeychainBackend());
  return store;
}

QString PasswordName(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

bool RemoveSettingsEntry(TTvIniFile& ini, const QString& section, const QString& key) {
  const QString header = QLatin1Char('[') + section + QLatin1Char(']');
  QStringList lines = ini.Lines();
  bool inSection = false, removed = false;
  for (qsizetype i = 0; i < lines.size();) {
    const QString& line = lines.at(i);
    if (line.startsWith(QLatin1Char('['))) {
      inSection = line.compare(header, Qt::CaseInsensitive) == 0;
    } else if (inSection && line.startsWith(key)) {
      qsizetype p = key.size();
      while (p < line.size() && line.at(p) == QLatin1Char(' ')) ++p;
      if (p < line.size() && line.at(p) == QLatin1Char('=')) {
        lines.removeAt(i);
        removed = true;
        continue;
      }
    }
    ++i;
  }
  if (removed) ini.SetLines(std::move(lines));
  return removed;
}

namespace {
// A settings file that keeps a plain-text password because no keyring answered is made
// readable by its owner only (an older installation may have left it at 0644), and the
// user is told once per file and session.
void KeepPlainPasswordPrivate(const QString& file, const QString& section) {
  static QSet<QString> told;
  const QFileDevice::Permissions open = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (file.isEmpty() || !QFileInfo(file).isFile() || !(QFile::permissions(file) & open)) return;
  if (!QFile::setPermissions(file, DataFilePermissions()) || told.contains(file)) return;
  told.insert(file);
  ShowMessage(QStringLiteral("No keyring answered, so the password of [%1] stays in plain text in %2. "
                             "The file is now readable by you only.")
                  .arg(section, file),
              QStringLiteral("Warning!"), TMsgKind::Warning);
}
}  // namespace

QString ReadSettingsPassword(TTvIniFile& ini, const QString& section, const QString& key, TPasswordStore& store) {
  const QString name = PasswordName(section, key);
  // Two different defaults tell a missing key from any stored value.
  const QString plain = ini.ReadString(section, key, QStringLiteral("\x01"));
  if (plain == QLatin1String("\x01") && ini.ReadString(section, key, QStringLiteral("\x02")) == QLatin1String("\x02"))
    return store.Read(name);
  // Older installations: the plain-text value moves into the keyring and leaves the file.
  // Without a keyring it stays in the file, so that it is still there next session.
  if (plain.isEmpty()) {
    RemoveSettingsEntry(ini, section, key);
    return store.Read(name);
  }
  if (store.Write(name, plain)) {
    RemoveSettingsEntry(ini, section, key);
  } else {
    KeepPlainPasswordPrivate(ini.FileName(), section);
  }
  return plain;
}
