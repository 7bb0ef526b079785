#pragma once
// The table engine's error: every engine failure is raised as this exception with the
// engine's own message text.
#include <QString>

#include <stdexcept>

class ETarnError : public std::runtime_error {
 public:
  explicit ETarnError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& Message() const { return message_; }

 private:
  QString message_;
};

// Thrown by a before-event handler to abandon the operation without a message.
class ETarnAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "aborted"; }
};
