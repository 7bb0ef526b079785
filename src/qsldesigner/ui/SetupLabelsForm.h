#pragma once
// "Setup for labels": the label sheet of a Labels design; changes apply at once.
#include "qsldesigner/QslProject.h"

#include <QDialog>

#include <functional>

class QDoubleSpinBox;
class QSpinBox;

class TSetupLabelsForm : public QDialog {
  Q_OBJECT

 public:
  // `apply` receives every change and returns the sheet as the design keeps it (steps
  // raised to the label size, columns and rows that fit the page), which is shown back.
  TSetupLabelsForm(const TLabelSheet& sheet, std::function<TLabelSheet(const TLabelSheet&)> apply,
                   std::function<TLabelSheet()> autosize, QWidget* parent = nullptr);

 private:
  void Show(const TLabelSheet& s);
  TLabelSheet Values() const;

  std::function<TLabelSheet(const TLabelSheet&)> apply_;
  QDoubleSpinBox* spins_[6];
  QSpinBox* cols_;
  QSpinBox* rows_;
  bool filling_ = false;
};
