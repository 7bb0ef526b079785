#pragma once
// The cluster window's contents: the Spots page (band filter buttons and the spot table),
// Telnet (the node's text, a command line, connect and disconnect, 12 macro buttons),
// Announce, Messages and Localhost. What it shows comes from the spot machine and the
// hooks; a click on a spot row or a spot line takes the spot through the hook.
#include "cluster/ClusterLine.h"
#include "cluster/SpotData.h"
#include "qso/StatusLooks.h"

#include <QWidget>

#include <functional>
#include <utility>

class QLineEdit;
class QTableView;
class QTabWidget;
class TSpotMachine;
class TSpotTableModel;
class TTvMemo;

struct TClusterViewHooks {
  std::function<std::vector<TSpotRow>()> rows;          // the cluster table's rows now
  std::function<void(const TClusterData& spot)> take;   // a spot was clicked
  std::function<void(int tag)> setFilter;               // a band button was pressed
  std::function<std::pair<QString, QString>(int n)> macro;  // caption and text of button 1-12
};

class TClusterView : public QWidget {
  Q_OBJECT

 public:
  TClusterView(TSpotMachine& machine, TClusterViewHooks hooks, QWidget* parent = nullptr);

  void RefreshSpots();
  void RefreshText();
  void SetLooks(const TStatusLooks& looks);
  TSpotTableModel& Model() { return *model_; }
  QTabWidget* Pages() const { return pages_; }
  TTvMemo* TelnetMemo() const { return telnet_; }
  int FilterTag() const { return tag_; }

 signals:
  void CaptionChanged(const QString& caption);

 private:
  void SetFilterTag(int tag);
  void TakeLine(const QString& line);

  TSpotMachine& machine_;
  TClusterViewHooks hooks_;
  QTabWidget* pages_ = nullptr;
  QTableView* table_ = nullptr;
  TSpotTableModel* model_ = nullptr;
  TTvMemo* telnet_ = nullptr;
  TTvMemo* announce_ = nullptr;
  TTvMemo* messages_ = nullptr;
  TTvMemo* localhost_ = nullptr;
  QLineEdit* command_ = nullptr;
  QWidget* bandButtons_ = nullptr;
  int tag_ = 0;
};
