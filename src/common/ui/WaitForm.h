#pragma once
// The "Please wait!" window of long work on the user-interface thread: one line of
// progress text. Updating the text repaints the window at most every 50 ms without
// delivering user input, so nothing can be started again while the work runs.
#include <QDialog>
#include <QElapsedTimer>

class QLabel;

class TWaitForm : public QDialog {
  Q_OBJECT

 public:
  explicit TWaitForm(QWidget* parent = nullptr, const QString& caption = QStringLiteral("Please wait!"));
  void SetText(const QString& text);
  QString Text() const;

 private:
  QLabel* label_;
  QElapsedTimer shown_;
};
