#pragma once
// The "QSO Entry" window: the face of TQsoEntry. Every key in a field edit goes to the
// entry's rules and the window carries out the actions that come back; the displays show
// what the entry computed. Nothing here decides anything about a contact.
#include "qso/EntryLooks.h"
#include "qso/QsoEntry.h"
#include "qso/StatusLooks.h"

#include <QColor>
#include <QFont>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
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
  // The popup menu for the component under the mouse (an edit, a label, a panel or the
  // window itself): "Set log field" only for an edit bound to a field above 100 or a fixed
  // caption label; "Font" and "Color" act on that component.
  QMenu* MenuFor(QWidget* component);
  // The font and colour dialogs; tests put their own choice here. An empty optional or an
  // invalid colour leaves the look as it is.
  std::function<std::optional<QFont>(const QFont& current)> ChooseFont;
  std::function<QColor(const QColor& current)> ChooseColor;
  // Switches the keyboard to the named XKB group (tests watch what a name field asks for).
  std::function<bool(const QString& group)> SwitchGroup;
  // Asks whether a call that cannot be a call sign is saved all the same: true saves now.
  // The window's own opens the question without waiting in the key press that saved (no
  // nested event loop) and answers false; its "Yes" saves then. Tests put their own answer.
  std::function<bool(const QString& call)> AskOddCall;
  // The window toggle's caption follows this (in the program's language).
  QString Caption() const;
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
  void SetLogField();
  void ChangeFont(bool allComponents);
  void ChangeColor();
  // Every component whose font and colour the operator may change.
  QList<QWidget*> LookComponents() const;
  void ApplyLook(QWidget* component);
  void SaveLooks();
  // The operator's colour of a component, or an invalid colour.
  QColor CustomColor(const QWidget* component) const;
  void ApplyOptions();
  void RefreshFields();
  void RefreshDisplays();
  void Perform(const std::vector<TEntryAction>& actions, int from);
  void FocusField(int index);
  int NextIndex(int from, int step) const;

  QString confirmedOddCall_;  // the odd call the operator said yes to, while it is saved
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
  QAction *setLogFieldAction_ = nullptr, *fontAction_ = nullptr, *colorAction_ = nullptr, *allFontsAction_ = nullptr;
  QPointer<QWidget> popupTarget_;
  TEntryLooks entryLooks_;
  std::vector<QLabel*> fixedCaptions_;  // "Freq:", "Mode:", "Band:"
  std::vector<QAction*> optionActions_;
  QTimer lookupTimer_, captionTimer_;
  bool refreshing_ = false;
  QFont callFont_;  // the call edit's own font, under its status look
};

// The entry's key event from a Qt key event.
TEntryKey EntryKeyOf(const class QKeyEvent& event);
