#pragma once
// The "Select band and mode" dialog: the working frequency and mode chosen by hand (the way
// to set the state without CAT), and the transverter offsets of both radios. Its control
// states are kept in the view settings, section [BandModeSelectForm]; the transceiver state
// reads the offsets and "Mode from band plan" from there.
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class TBandModeDataModule;
class TTrxData;
class TTvIniFile;

class TBandModeSelectForm : public QDialog {
  Q_OBJECT

 public:
  TBandModeSelectForm(TTrxData& trx, const TBandModeDataModule* plan, TTvIniFile* view, QWidget* parent = nullptr);
  static const QStringList& PersistedProperties();
  void accept() override;

 private:
  void UpdateEnabled();

  TTrxData& trx_;
  const TBandModeDataModule* plan_;
  TTvIniFile* view_;
  QListWidget* bands_ = nullptr;
  QListWidget* modes_ = nullptr;
  QLineEdit* freq_ = nullptr;
  QCheckBox* freqFromRadio_ = nullptr;
  QCheckBox* modeFromRadio_ = nullptr;
  QCheckBox* modeFromPlan_ = nullptr;
};
