#pragma once
// "Telnet address setup": the server list as a grid (Name, Address, Port, Use). Ctrl+Delete
// deletes the current row; "Convert telnets from txt file" adds one row per line of a text
// file. The list is taken back when the window closes.
#include "cluster/ClusterFiles.h"

#include <QDialog>

#include <vector>

class QTableWidget;

class TTelnetAddressForm : public QDialog {
  Q_OBJECT

 public:
  // `dataFolder` is where the text-file dialog starts.
  TTelnetAddressForm(const std::vector<TTelnetServer>& servers, const QString& dataFolder, QWidget* parent = nullptr);

  // The rows as edited; rows without an address or with a port outside 1-65535 are left out.
  std::vector<TTelnetServer> Servers() const;
  // Appends the servers of a text file's contents (the import's work without the file
  // dialog).
  void AddFromText(const QString& text);
  QTableWidget* Grid() const { return grid_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void AddRow(const TTelnetServer& s);

  QTableWidget* grid_ = nullptr;
  QString dataFolder_;
};
