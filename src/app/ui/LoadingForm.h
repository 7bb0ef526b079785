#pragma once
// The loading window shown while the main window starts: borderless, centred on the
// screen, "Loading ...", the version, a progress bar and a one-line status.
#include <QWidget>

class QLabel;
class QProgressBar;

class TLoadingForm : public QWidget {
  Q_OBJECT

 public:
  explicit TLoadingForm(QWidget* parent = nullptr);
  void SetProgress(int percent, const QString& status);
  int Progress() const;
  QString Status() const;

 private:
  QProgressBar* bar_;
  QLabel* status_;
};
