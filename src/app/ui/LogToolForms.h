#pragma once
// Tool windows over the log's statistics and country rules, hosted for the window toggle:
// "Worked/Confirmed" and "Not standart callsign".
#include "qso/LogRecalc.h"
#include "app/ui/ToolForm.h"
#include "table/TarnDataset.h"

#include <functional>

class TWorkedConfirmedForm;
class TQsoEntry;
class TQsoEntryForm;
struct TStatusLooks;
class TNotStandardCallPanel;
class TWkdStat;

class TWorkedConfirmedToolForm : public TToolForm {
  Q_OBJECT

 public:
  TWorkedConfirmedToolForm(const TWkdStat* stat, const QStringList& bands, const QStringList& modes,
                           TTvIniFile* view, QWidget* owner);
  TWorkedConfirmedForm* Grid() const { return grid_; }

 private:
  TWorkedConfirmedForm* grid_;
};

class TNotStandartCallToolForm : public TToolForm {
  Q_OBJECT

 public:
  // `apply` runs the rules over the log.
  using TApply = std::function<void(const std::vector<TNotStandardRule>& rules,
                                    const std::function<void(int recNo, int count)>& progress)>;
  TNotStandartCallToolForm(TApply apply, TTvIniFile* view, QWidget* owner);
  TNotStandardCallPanel* Panel() const { return panel_; }
  TTarnTable& Rules() { return rules_; }

 protected:
  // Escape closes the window, as the Close button does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TTarnTable rules_;
  TNotStandardCallPanel* panel_ = nullptr;
};

// "QSO Entry": the entry's window, its caption following the UTC clock or edit mode.
class TQsoEntryToolForm : public TToolForm {
  Q_OBJECT

 public:
  TQsoEntryToolForm(TQsoEntry& entry, const TStatusLooks& looks, TTvIniFile* view, QWidget* owner);
  TQsoEntryForm* Panel() const { return panel_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  TQsoEntryForm* panel_;
};
