#pragma once
// The cluster window's contents: the Spots page (band filter buttons and the spot table),
// Telnet (the node's text, a command line, connect and disconnect, 12 macro buttons),
// Announce, Messages and Localhost. What it shows comes from the spot machine and the
// hooks; a click on a spot row or a spot line takes the spot through the hook.
#include "cluster/ClusterLine.h"
#include "cluster/SpotData.h"
#include "cluster/ui/SendSpotDialog.h"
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
  // "Set macros for button": the function-key editor for button n; true when it changed
  // something (the captions are read again).
  std::function<bool(int n)> editMacro;
  // The hint over a spot (its line or the row's values); empty: none.
  std::function<QString(const TClusterData& spot, const QString& text)> hint;
  // "OC-001:Name" for an IOTA reference in a comment; empty: none.
  std::function<QString(const QString& info)> iotaHint;
  std::function<void(const TSpotToSend& spot, bool web)> sendSpot;
  std::function<double()> radioKhz;            // kHz, 0 without a radio
  std::function<TSpotToSend()> logRowSpot;     // the current log row ("Spot from log ")
  // "Copy to...": text into the current log row's field ("Via", "Name", "QTH").
  std::function<void(const QString& field, const QString& text)> copyTo;
  std::function<void()> showOnMaps;            // "Show spots on maps"
  std::function<void()> webNow;                // start web polling now
  std::function<void(int page)> soundSetup;    // "DX Spot audio allert": the spot machine on a page
  std::function<void()> selectBands;           // "Select visible Bands"
  std::function<void(int key, Qt::KeyboardModifiers mods)> mainKey;  // keys for the main window
};

class TClusterView : public QWidget {
  Q_OBJECT

 public:
  TClusterView(TSpotMachine& machine, TClusterViewHooks hooks, QWidget* parent = nullptr);

  void RefreshSpots();
  void RefreshText();
  void SetLooks(const TStatusLooks& looks);
  // The grid's font and colour ("Grid font", "Grid color"); the status looks keep theirs.
  QColor GridColor() const;
  void SetGridLook(const QFont& font, const QColor& color);
  TTvMemo* LocalhostMemo() const { return localhost_; }
  TSpotTableModel& Model() { return *model_; }
  QTabWidget* Pages() const { return pages_; }
  TTvMemo* TelnetMemo() const { return telnet_; }
  TTvMemo* AnnounceMemo() const { return announce_; }
  TTvMemo* MessagesMemo() const { return messages_; }
  int FilterTag() const { return tag_; }
  void SetFilterTag(int tag);
  QTableView* Table() const { return table_; }

  // Menu ticks kept by the view settings.
  bool doubleClick = false;     // "Use double click for insert spots"
  bool stopDisplay = false;     // "Stop display DX spot"
  bool autoConnectLocalhost = false;  // "Auto connect localhost" (at start)
  bool onTop = false;                 // "On top"
  void SetHighlightCallOnly(bool on);
  bool HighlightCallOnly() const { return callOnly_; }

  // Alt+C, Alt+D; other keys go to the main window.
  bool HandleKey(int key, Qt::KeyboardModifiers mods);
  // The send-spot dialog for the web cluster, prefilled with the radio's frequency.
  void SendSpotDialog(bool web);

 signals:
  void CaptionChanged(const QString& caption);
  void OnTopChanged(bool on);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void TakeLine(const QString& line);
  void TakeRow(int row);
  void BuildSpotsMenu();
  void BuildTelnetMenu();
  void BuildLocalhostMenu();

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
  bool callOnly_ = false;
  TStatusLooks looks_;
};
