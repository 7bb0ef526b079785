#pragma once
// "Errors and messages": where background work (log saves, network links) reports, instead
// of interrupting the operator with a message box.
#include <QWidget>

class QPlainTextEdit;

class TMessagesForm : public QWidget {
  Q_OBJECT

 public:
  explicit TMessagesForm(QWidget* owner);
  // Appends "<time> <text>" and, with `show`, shows the window without taking the focus.
  void AddMessage(const QString& text, bool show = true);
  QStringList Messages() const { return messages_; }

 private:
  QPlainTextEdit* text_;
  QStringList messages_;
};
