#pragma once
// The login script editor: prompts and the line each one is answered with (100 characters
// each). The answers may be passwords, so they are shown masked until "Show answers" is
// ticked.
#include "cluster/ClusterFiles.h"

#include <QDialog>

#include <vector>

class QTableWidget;

class TTelnetScriptForm : public QDialog {
  Q_OBJECT

 public:
  TTelnetScriptForm(const std::vector<TScriptLine>& script, QWidget* parent = nullptr);
  // The lines as edited; lines with an empty prompt are left out.
  std::vector<TScriptLine> Script() const;
  QTableWidget* Grid() const { return grid_; }

 private:
  void AddRow(const TScriptLine& line);

  QTableWidget* grid_ = nullptr;
  bool shown_ = false;
};
