#pragma once
// "Errors and messages": where background work (log saves, network links) reports, instead
// of interrupting the operator with a message box. It also lists every message the program
// has shown since it started (the message journal), newest last.
#include <QWidget>

class QPlainTextEdit;

class TMessagesForm : public QWidget {
  Q_OBJECT

 public:
  explicit TMessagesForm(QWidget* owner);
  ~TMessagesForm() override;
  // Appends "<time> <text>" and, with `show`, shows the window without taking the focus.
  void AddMessage(const QString& text, bool show = true);
  QStringList Messages() const { return messages_; }

 private:
  void Append(const QDateTime& time, const QString& text);

  QPlainTextEdit* text_;
  QStringList messages_;
  bool listening_ = false;
};
