#pragma once
// "Change country for QSO(s)": the contact's call, every country of the list in a grid, the
// edits for the country (main prefix), WAZ, ITU and prefix, and "Change call data". A
// click on a country fills the edits from it.
#include "callsign/CountryFields.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QTableWidget;

// One row per country: "Prefix", "Country name", "WAZ", "ITU".
void FillCountryGrid(QTableWidget* grid, const TCountryList& list);

class TChangeCountryDialog : public QDialog {
  Q_OBJECT

 public:
  TChangeCountryDialog(std::shared_ptr<const TCountryList> list, const TContactCountry& current,
                       QWidget* parent = nullptr);
  // The choice as edited (numbers that do not convert give 0).
  TManualCountry Choice() const;
  QTableWidget* Grid() const { return grid_; }
  QCheckBox* ChangeCallData() const { return changeCallData_; }

 private:
  void TakeRow(int row);
  std::shared_ptr<const TCountryList> list_;
  QTableWidget* grid_;
  QLineEdit *country_, *waz_, *itu_, *prefix_;
  QCheckBox* changeCallData_;
};
