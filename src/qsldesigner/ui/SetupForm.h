/*
 * Declares the "Setup" dialog, which shows a copy of the general settings and hands back the
 * edited copy through Result().
 */
#pragma once
// "Setup": the designer's general settings (Velmorandi.ini).
#include "qsldesigner/VelmoSettings.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TSetupForm : public QDialog {
  Q_OBJECT

 public:
  explicit TSetupForm(const TVelmoSettings& settings, QWidget* parent = nullptr);
  TVelmoSettings Result() const;

 private:
  // Holds the settings as given to the constructor; Result() copies this and overwrites only the
  // shown fields.
  TVelmoSettings settings_;
  QLineEdit* template_;
  QComboBox* language_;
  QSpinBox* qslCount_;
  QSpinBox* paperCount_;
  QSpinBox* points_;
  QComboBox* dateFormat_;
  QComboBox* freqFormat_;
  QComboBox* sort_;
  QCheckBox* useTemplate_;
  QLineEdit* call_;
  QLineEdit* operator_;
  QLineEdit* via_;
  QLineEdit* mode_;
  QCheckBox* viaDetermine_;
};
