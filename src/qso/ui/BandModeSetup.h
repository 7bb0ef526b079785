#pragma once
// The set-up pages for the band plan, the mode list and the report list: a grid per table
// with an entry line for new rows, and the set of the three pages that a set-up dialog hosts,
// which keeps or drops the edits and rebuilds the look-up caches when confirmed.
#include "qso/BandModeData.h"
#include "table/TarnModel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <vector>

class QTabWidget;
class TTvIniFile;

// One table: grid, one entry per field, "Add" and "Delete".
class TBandModeTablePage : public QWidget {
  Q_OBJECT

 public:
  TBandModeTablePage(TTarnTable* table, QWidget* parent = nullptr);

  TTarnTable* Table() const { return table_; }
  QTableView* Grid() const { return grid_; }
  QLineEdit* Entry(int field) const { return entries_[static_cast<size_t>(field)]; }
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }

  // Appends a row from the entries; the record check refuses a row with an empty field.
  // The entries are cleared when the row was added.
  bool AddFromEntries();
  // Deletes the grid's current row.
  void DeleteCurrent();

 private:
  TTarnTable* table_;
  TTarnTableModel* model_;
  QTableView* grid_;
  std::vector<QLineEdit*> entries_;
  QPushButton* add_;
  QPushButton* delete_;
};

// The band, mode and report pages with the switch "Use ADIF band type for statistic" on the
// band page. The pages edit the tables in place; the hosting dialog ends the edit with
// Confirm (its OK) or Discard (its Cancel). An edit left open when the set goes is dropped.
class TBandModeSetupPages : public QObject {
  Q_OBJECT

 public:
  // Adds the pages "Bands", "Modes" and "Reports" to `tabs`, which owns them and this set.
  // `settings` (may be null) holds [BandFormat] UseADIFFormat.
  TBandModeSetupPages(TBandModeDataModule* data, TTvIniFile* settings, QTabWidget* tabs);
  ~TBandModeSetupPages() override;

  TBandModeTablePage* BandPage() const { return band_; }
  TBandModeTablePage* ModePage() const { return mode_; }
  TBandModeTablePage* ReportPage() const { return report_; }
  QCheckBox* UseAdifBox() const { return useAdif_; }

  // Writes the changed tables and the setting, rebuilds the caches.
  void Confirm();
  // Drops the edits of all three tables.
  void Discard();

 private:
  TBandModeDataModule* data_;
  TTvIniFile* settings_;
  TBandModeTablePage* band_;
  TBandModeTablePage* mode_;
  TBandModeTablePage* report_;
  QCheckBox* useAdif_;
  bool open_ = true;  // the edit is neither confirmed nor discarded yet
};
