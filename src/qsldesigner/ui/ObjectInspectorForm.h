#pragma once
// The object inspector: the properties of the selected figure in two columns. Changes go
// back through the `apply` callback as one edit each.
#include "qsldesigner/QslProject.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QTableWidget;

class TObjectInspectorForm : public QDialog {
  Q_OBJECT

 public:
  using TApply = std::function<void(const std::function<void(TFigureObj&)>&)>;
  // `editText` opens the text editor for the figure.
  TObjectInspectorForm(TApply apply, std::function<void()> editText, QWidget* parent = nullptr);
  // Shows the figure's rows, or nothing for none.
  void ShowFigure(const TFigureObj* figure);
  QTableWidget* Table() const { return table_; }
  // The property names shown for a figure type, in order.
  static QStringList RowsFor(uint8_t type);

 private:
  void AddIntRow(const QString& name, int value, std::function<void(TFigureObj&, int)> set);
  void AddPickRow(const QString& name, const QStringList& items, int index, std::function<void(TFigureObj&, int)> set);
  void AddButtonRow(const QString& name, const QString& text, std::function<void()> click, const QColor& paint = {});

  TApply apply_;
  std::function<void()> editText_;
  QTableWidget* table_;
  // The integer rows' setters, alive as long as their rows.
  std::vector<std::unique_ptr<std::function<void(TFigureObj&, int)>>> setters_;
  bool filling_ = false;
};
