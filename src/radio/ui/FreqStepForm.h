#pragma once
// The "Freq step" dialog: the mouse-wheel tuning step in hertz (0 to 1,000,000 in steps of
// 100). Enter stores it and closes, Escape closes without storing.
#include <QDialog>

class QSpinBox;
class TTvIniFile;

class TFreqStepForm : public QDialog {
  Q_OBJECT

 public:
  TFreqStepForm(TTvIniFile& view, QWidget* parent = nullptr);
  QSpinBox* Edit() const { return edit_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TTvIniFile& view_;
  QSpinBox* edit_;
};
