/*
 * Holds the process-wide remembered passwords, attempt count, prompt and invalid-password notifier
 * behind one mutex; each accessor locks it only for the copy or change it makes.
 */
#include "table/TarnSession.h"

#include "common/Messages.h"

TTarnSession& TTarnSession::Instance() {
  // A function-local static is created once, on the first call, even when threads race to reach
  // it.
  static TTarnSession session;
  return session;
}

void TTarnSession::RememberPassword(const QString& password) {
  if (password.isEmpty()) return;
  std::lock_guard lock(mutex_);
  // A password already known is not added again, so the list keeps the order in which passwords
  // were first remembered.
  if (!passwords_.contains(password)) passwords_.append(password);
}

QStringList TTarnSession::RememberedPasswords() const {
  std::lock_guard lock(mutex_);
  return passwords_;
}

void TTarnSession::ForgetPasswords() {
  std::lock_guard lock(mutex_);
  passwords_.clear();
}

int TTarnSession::MaxAttempts() const {
  std::lock_guard lock(mutex_);
  return maxAttempts_;
}

void TTarnSession::SetMaxAttempts(int attempts) {
  std::lock_guard lock(mutex_);
  // A count of zero or below becomes 1.
  maxAttempts_ = attempts < 1 ? 1 : attempts;
}

TTarnSession::TPasswordPrompt TTarnSession::SetPasswordPrompt(TPasswordPrompt prompt) {
  std::lock_guard lock(mutex_);
  std::swap(prompt_, prompt);
  return prompt;
}

std::optional<QString> TTarnSession::AskPassword(const QString& tableName) const {
  TPasswordPrompt prompt;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock, so a concurrent SetPasswordPrompt cannot replace the function while
    // it runs.
    prompt = prompt_;
  }
  // Called without the lock: a modal dialog may run an event loop that opens other tables.
  if (!prompt) return std::nullopt;
  return prompt(tableName);
}

TTarnSession::TInvalidPasswordNotifier TTarnSession::SetInvalidPasswordNotifier(TInvalidPasswordNotifier notifier) {
  std::lock_guard lock(mutex_);
  std::swap(notifier_, notifier);
  return notifier;
}

void TTarnSession::NotifyInvalidPassword(bool anotherAttemptFollows) const {
  TInvalidPasswordNotifier notifier;
  {
    std::lock_guard lock(mutex_);
    notifier = notifier_;
  }
  if (notifier) {
    notifier(anotherAttemptFollows);
  } else if (anotherAttemptFollows) {
    ShowMessage(QStringLiteral("Password is invalid. Try again"), QStringLiteral("Error!"));
  }
}
