#pragma once
// Passwords of the online services ("LoTW/Password", "eQSL/Password", "Lorvex/Password"),
// kept in the desktop keyring under the service name "Tovak" and never in a settings file.
//
// When no keyring answers (no secret service on the session bus, the user refused to
// unlock it), a password lives in this process's memory for the session only. The keyring
// is reached through a replaceable backend so that tests can watch what is written where.
// Passwords are never logged or shown; the store is used from the user-interface thread.
#include <QHash>
#include <QString>

#include <memory>

class TTvIniFile;

// The name passwords are filed under in the keyring.
inline constexpr const char* kPasswordService = "Tovak";

class TPasswordBackend {
 public:
  enum class TAnswer {
    Done,      // read, written or removed
    NotFound,  // the keyring answered and holds no such entry
    NoKeyring  // nothing answered, or the keyring refused: keep the password in memory
  };
  virtual ~TPasswordBackend() = default;
  virtual TAnswer Read(const QString& key, QString* password) = 0;
  virtual TAnswer Write(const QString& key, const QString& password) = 0;
  virtual TAnswer Remove(const QString& key) = 0;
};

// The desktop keyring through qtkeychain. Each call waits for the keyring's answer (at most
// `timeoutMs`) in a local event loop that takes no user input; without an application
// object, or off the main thread, it answers NoKeyring at once.
std::unique_ptr<TPasswordBackend> MakeKeychainBackend(int timeoutMs = 30000);

class TPasswordStore {
 public:
  explicit TPasswordStore(std::unique_ptr<TPasswordBackend> backend);

  // The password of `key`, empty when there is none.
  QString Read(const QString& key);
  // Stores `password`; an empty one removes the entry. True when the keyring holds it,
  // false when it is kept in memory for this session only.
  bool Write(const QString& key, const QString& password);
  void Remove(const QString& key);
  // False once the keyring failed to answer; from then on this session keeps passwords in
  // memory and does not ask the keyring again.
  bool KeyringAvailable() const { return keyringAvailable_; }

 private:
  void Answered(TPasswordBackend::TAnswer answer);

  std::unique_ptr<TPasswordBackend> backend_;
  // What this session knows of each key: read from or written to the keyring, or kept
  // here alone when there is no keyring. An empty value means "no password".
  QHash<QString, QString> session_;
  bool keyringAvailable_ = true;
};

// The process-wide store on the desktop keyring.
TPasswordStore& PasswordStore();

// The store's name for a password key of the settings files: "<Section>/<Key>".
QString PasswordName(const QString& section, const QString& key);

// The password of [section] key. Older installations kept it in plain text in the settings
// file: such a value is moved into the store, and once the keyring holds it every line of
// the key is removed from the file's lines (the file on disk loses it at the next flush);
// without a keyring the line stays, so the password is not lost when the session ends, and
// a file others could read is made readable by its owner only (with a message).
// Otherwise the stored password.
QString ReadSettingsPassword(TTvIniFile& ini, const QString& section, const QString& key,
                             TPasswordStore& store = PasswordStore());
// Removes every "key=..." entry (as a read would match it: the key, any spaces, "=") from
// every [section] of the file's lines. True when a line was removed.
bool RemoveSettingsEntry(TTvIniFile& ini, const QString& section, const QString& key);
