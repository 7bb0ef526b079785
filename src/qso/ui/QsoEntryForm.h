#pragma once
// The "QSO Entry" window: the face of TQsoEntry. Every key in a field edit goes to the
// entry's rules and the window carries out the actions that come back; the displays show
// what the entry computed. Nothing here decides anything about a contact.
#include "qso/QsoEntry.h"
#include "qso/StatusLooks.h"

#include <QFont>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class TTvIniFile;

class TQsoEntryForm : public QWidget {
  Q_OBJECT

 public:
  // `view` keeps the options and the layout ([QSO_Entry]); `looks` the status colours.
  TQsoEntryForm(TQsoEntry& entry, TTvIniFile* view, const TStatusLooks& looks, QWidget* parent = nullptr);
  ~TQsoEntryForm() override;

  QLineEdit* Edit(int index) const { return edits_[size_t(index)]; }
  QLabel* InfoLabel(const QString& name) const;
  QMenu* PopupMenu() const { return menu_; }
  // The window toggle's caption follows this.
  QString Caption() const { return entry_.Caption(); }
  // Writes the options and the layout.
  void SaveSettings();

 signals:
  void CaptionChanged(const QString& caption);
  void CloseWanted();
  // Keys the main window handles (function keys, macros, Escape outside edit mode).
  void KeyForMainWindow(int key, Qt::KeyboardModifiers modifiers);
  void CallsQueueWanted();
  // A click on the frequency, mode or band label: the "Select band and mode" dialog.
  void SelectBandModeWanted();
  // Ctrl+D (or Alt+D): the send-spot dialog.
  void SendSpotWanted();
  // Ctrl+K: the "Send CW" window.
  void SendCwWanted();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The wheel tunes the radio by the step ([QSOEntryForm] StepFreq, Hz).
  void wheelEvent(QWheelEvent* event) override;

 private:
  void BuildLayout();
  void ApplyOptions();
  void RefreshFields();
  void RefreshDisplays();
  void Perform(const std::vector<TEntryAction>& actions, int from);
  void FocusField(int index);
  int NextIndex(int from, int step) const;

  TQsoEntry& entry_;
  TTvIniFile* view_;
  TStatusLooks looks_;
  std::vector<QLineEdit*> edits_;
  std::vector<QLabel*> captions_;
  QLabel *freqLabel_ = nullptr, *modeLabel_ = nullptr, *bandLabel_ = nullptr;
  QWidget* infoPanel_ = nullptr;
  QLabel *countryLabel_ = nullptr, *azDistLabel_ = nullptr, *latLonLabel_ = nullptr, *zonesLabel_ = nullptr,
         *sunLabel_ = nullptr;
  QWidget* bottomPanel_ = nullptr;
  std::array<QLabel*, 4> panels_{};
  QListWidget* callList_ = nullptr;
  QPushButton* saveButton_ = nullptr;
  QMenu* menu_ = nullptr;
  std::vector<QAction*> optionActions_;
  QTimer lookupTimer_, captionTimer_;
  bool refreshing_ = false;
  QFont callFont_;  // the call edit's own font, under its status look
};

// The entry's key event from a Qt key event.
TEntryKey EntryKeyOf(const class QKeyEvent& event);
