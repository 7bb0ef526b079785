#pragma once
// "General setup": the keys of the main settings file on a few pages, the passwords of the
// online services (kept in the password store) and the look of every worked/confirmed
// status. OK checks and writes them all; Cancel writes nothing. After OK the caller
// re-reads what it keeps of these settings (the QSL rules, the status looks).
#include "qso/StatusLooks.h"
#include "app/GeneralSetup.h"

#include <QDialog>
#include <QMap>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

class TGeneralSetupForm : public QDialog {
  Q_OBJECT

 public:
  // Passwords go to `store`, the process-wide one when null.
  TGeneralSetupForm(TTvIniFile* main, QWidget* parent = nullptr, TPasswordStore* store = nullptr);
  // The field of a key ("MainSetup/Call"): a QLineEdit, QCheckBox, QSpinBox or QComboBox.
  QWidget* Field(const QString& name) const { return fields_.value(name); }
  TSetupValues Values() const;
  // The status looks as edited so far.
  const TStatusLooks& Looks() const { return looks_; }

 public slots:
  void accept() override;

 private:
  QWidget* BuildStatusPage();
  void ShowSample(int status);
  void ChooseFont(int status);
  void ChooseColor(int status);

  TTvIniFile* main_;
  TPasswordStore* store_;
  QMap<QString, QWidget*> fields_;
  TStatusLooks looks_;
  std::array<QLabel*, kStatusKinds> samples_{};
};
