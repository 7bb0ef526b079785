#pragma once
// "General setup": the keys of the main settings file on a few pages, the passwords of the
// online services (kept in the password store), the look of every worked/confirmed status
// and, given the band and mode plan, its band, mode and report tables. OK checks and writes
// them all; Cancel writes nothing and drops the table edits. After OK the caller re-reads
// what it keeps of these settings (the QSL rules, the status looks).
#include "qso/StatusLooks.h"
#include "app/GeneralSetup.h"

#include <QDialog>
#include <QMap>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TBandModeDataModule;
class TBandModeSetupPages;

class TGeneralSetupForm : public QDialog {
  Q_OBJECT

 public:
  // Passwords go to `store`, the process-wide one when null. With `bandMode` the dialog has
  // the pages of its band, mode and report tables.
  TGeneralSetupForm(TTvIniFile* main, QWidget* parent = nullptr, TPasswordStore* store = nullptr,
                    TBandModeDataModule* bandMode = nullptr);
  // The field of a key ("MainSetup/Call"): a QLineEdit, QCheckBox, QSpinBox or QComboBox.
  QWidget* Field(const QString& name) const { return fields_.value(name); }
  TSetupValues Values() const;
  // The status looks as edited so far.
  const TStatusLooks& Looks() const { return looks_; }
  QTabWidget* Pages() const { return tabs_; }
  // The band, mode and report pages; null without the band and mode plan.
  TBandModeSetupPages* BandModePages() const { return bandModePages_; }
  // Widens the dialog to show every page tab (after the texts were translated).
  void FitToPages();
  // Opens on the band page (the short-cut from the Setup menu); false without it.
  bool ShowBandPage();
  // The home position's check as typed: "" or the error, also shown under the fields.
  QString PositionError() const;

 public slots:
  void accept() override;
  void reject() override;

 private:
  QWidget* BuildStatusPage();
  void ShowSample(int status);
  void ChooseFont(int status);
  void ChooseColor(int status);
  void CheckPosition();
  // Fills the position fields from a typed locator (the centre of its square).
  void PositionFromLocator(const QString& text);

  TTvIniFile* main_;
  TPasswordStore* store_;
  QTabWidget* tabs_;
  TBandModeSetupPages* bandModePages_ = nullptr;
  QMap<QString, QWidget*> fields_;
  QLabel* positionError_ = nullptr;
  QLineEdit* locator_ = nullptr;
  bool fillingFromLocator_ = false;
  TStatusLooks looks_;
  std::array<QLabel*, kStatusKinds> samples_{};
};
