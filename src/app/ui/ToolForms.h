#pragma once
// The tool windows the shell itself provides: the log window (a grid over the log) and the
// clock.
#include "app/ui/ToolForm.h"

#include <functional>

class QModelIndex;
class QTableView;
class QLabel;
class QTimer;
class TDataMod;
class TTarnTableModel;

class TGridForm : public TToolForm {
  Q_OBJECT

 public:
  TGridForm(TDataMod* dataMod, TTvIniFile* view, QWidget* owner);
  QTableView* Grid() const { return grid_; }
  // The calls of the selected rows, in row order.
  QStringList SelectedCalls() const;

 signals:
  // "Show selected QSOs on maps" in the grid's context menu.
  void ShowSelectedOnMaps(const QStringList& calls);

 private:
  // Makes `index` the current and only selected row (and scrolls to it when asked).
  void ShowRow(const QModelIndex& index, bool scroll);
  QTableView* grid_;
  TTarnTableModel* model_ = nullptr;
};

class TClockForm : public TToolForm {
  Q_OBJECT

 public:
  TClockForm(TTvIniFile* view, QWidget* owner);

 private:
  void Tick();
  QLabel* utc_;
  QLabel* local_;
  QTimer* timer_;
};

// Registers the shell's tool windows; `dataMod` gives the data module in force, `created`
// (when set) is called with each new log window.
void RegisterShellToolForms(std::function<TDataMod*()> dataMod, std::function<void(TGridForm*)> created = {});
