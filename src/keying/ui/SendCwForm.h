#pragma once
// "Send CW": a box in which every typed character goes at once to the CW window's engine,
// so that the Morse follows the typing. Opening it begins a transmission. Enter, Esc and
// Ctrl+K close it; Alt+T begins and Alt+R ends a transmission; Alt+W empties the box and
// stops what is being sent; the F-keys and the other CW window keys work here as there.
#include <QDialog>

#include <functional>

class QLineEdit;
class TCwLink;

class TSendCwForm : public QDialog {
  Q_OBJECT

 public:
  TSendCwForm(TCwLink& link, QWidget* parent = nullptr);
  QLineEdit* Box() const { return box_; }
  // The CW window's key handler, when the window exists.
  std::function<bool(int key, Qt::KeyboardModifiers)> cwKeys;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TCwLink& link_;
  QLineEdit* box_;
};
