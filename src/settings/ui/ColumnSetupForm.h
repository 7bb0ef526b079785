#pragma once
// "Setup columns": which columns of a grid are shown, in which order and how wide. The
// dialog lists the grid's columns in their visual order with a tick and a width each;
// "Up"/"Down" move the selected one. OK applies the choice to the grid (the grid's owner
// keeps it in the view settings with SaveGridLayout).
#include <QDialog>

#include <vector>

class QTableView;
class QTableWidget;

// One column as the dialog shows it, in visual order.
struct TColumnChoice {
  int logical = 0;  // the model's column
  QString caption;
  bool visible = true;
  int width = 0;    // pixels
};

// The grid's columns in their visual order.
std::vector<TColumnChoice> CurrentColumns(const QTableView* grid);
// Puts the columns in this order with these ticks and widths; at least one stays visible
// (a choice hiding them all keeps the first shown).
void ApplyColumns(QTableView* grid, std::vector<TColumnChoice> columns);

class TColumnSetupForm : public QDialog {
  Q_OBJECT

 public:
  explicit TColumnSetupForm(QTableView* grid, QWidget* parent = nullptr);
  // The choice as the dialog holds it now.
  std::vector<TColumnChoice> Choice() const;
  QTableWidget* List() const { return list_; }
  // Moves the row `row` one place up (-1) or down (+1) and keeps it selected.
  void MoveRow(int row, int step);
  void accept() override;

 private:
  void Fill(const std::vector<TColumnChoice>& columns);

  QTableView* grid_;
  QTableWidget* list_;
  std::vector<int> logical_;  // the model column of each row
};
