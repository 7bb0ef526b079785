#pragma once
// The table engine's session: one per process, shared by every table.
//
// It remembers every password that opened a table or was set on one during this run (in
// memory only; never written or logged), so that a second protected table with the same
// password opens without asking. When no known password fits, the session's prompt asks
// the operator (the GUI installs the "Login password" dialog; the command-line program
// and the tests install their own) up to MaxAttempts times, and the invalid-password
// notifier is told after each wrong answer. All members are thread-safe.
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>

class TTarnSession {
 public:
  // Asks for the password of the named table; std::nullopt when the operator cancels.
  using TPasswordPrompt = std::function<std::optional<QString>(const QString& tableName)>;
  // Told after a wrong typed password; `anotherAttemptFollows` is false after the last one.
  using TInvalidPasswordNotifier = std::function<void(bool anotherAttemptFollows)>;

  static TTarnSession& Instance();

  void RememberPassword(const QString& password);  // empty passwords are ignored
  QStringList RememberedPasswords() const;         // oldest first
  void ForgetPasswords();

  // Attempts the prompt gets per table; 3 when not set, at least 1.
  int MaxAttempts() const;
  void SetMaxAttempts(int attempts);

  // Installs a prompt and returns the previous one; an empty prompt means nobody can be
  // asked (every request is cancelled).
  TPasswordPrompt SetPasswordPrompt(TPasswordPrompt prompt);
  std::optional<QString> AskPassword(const QString& tableName) const;

  // Installs a notifier and returns the previous one; an empty one restores the default,
  // which shows "Password is invalid. Try again" when another attempt follows.
  TInvalidPasswordNotifier SetInvalidPasswordNotifier(TInvalidPasswordNotifier notifier);
  void NotifyInvalidPassword(bool anotherAttemptFollows) const;

 private:
  TTarnSession() = default;

  mutable std::mutex mutex_;
  QStringList passwords_;
  int maxAttempts_ = 3;
  TPasswordPrompt prompt_;
  TInvalidPasswordNotifier notifier_;
};
