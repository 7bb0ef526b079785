#pragma once
// "Not standart callsign": the grid of period-bound prefix rules and "Go", which applies
// them to the log. Letters typed into the two prefix columns are upper-cased (the table's
// fields do that); Ctrl+Delete deletes the current rule.
#include <QWidget>

#include <functional>

class QTableView;
class TTarnTable;
class TTarnTableModel;

class TNotStandardCallPanel : public QWidget {
  Q_OBJECT

 public:
  // `go` runs the rules over the log; it receives a progress sink for the caption text.
  using TGo = std::function<void(TTarnTable& rules, const std::function<void(int recNo, int count)>& progress)>;
  TNotStandardCallPanel(TTarnTable* rules, TGo go, QWidget* parent = nullptr);
  QTableView* Grid() const { return grid_; }
  void AddRule();
  void DeleteRule();
  void Go();

 signals:
  // "Go" finished: the window closes.
  void Finished();

 private:
  TTarnTable* rules_;
  TGo go_;
  QTableView* grid_;
  TTarnTableModel* model_;
};
