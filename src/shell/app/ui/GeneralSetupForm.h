#pragma once
// "General setup": the shell's keys of the main settings file on a few pages; OK checks
// and writes them.
#include "shell/app/GeneralSetup.h"

#include <QDialog>
#include <QMap>

class QWidget;

class TGeneralSetupForm : public QDialog {
  Q_OBJECT

 public:
  TGeneralSetupForm(TTvIniFile* main, QWidget* parent = nullptr);
  // The field of a key ("MainSetup/Call"): a QLineEdit, QCheckBox, QSpinBox or QComboBox.
  QWidget* Field(const QString& name) const { return fields_.value(name); }
  TSetupValues Values() const;

 public slots:
  void accept() override;

 private:
  TTvIniFile* main_;
  QMap<QString, QWidget*> fields_;
};
