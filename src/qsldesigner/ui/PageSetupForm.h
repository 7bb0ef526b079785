#pragma once
// "Page setup": the paper, its orientation and the margins of the design.
#include "qsldesigner/QslProject.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QRadioButton;

class TPageSetupForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPageSetupForm(const TPageSetup& page, QWidget* parent = nullptr);
  TPageSetup Result() const;

 private:
  void FillPapers();
  void PaperChosen();

  QComboBox* printer_;
  QLabel* minimal_;
  QComboBox* paper_;
  QDoubleSpinBox* width_;
  QDoubleSpinBox* height_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
  QDoubleSpinBox* margins_[4];
};
