#pragma once
// The face of the CW window: three rows of four F-key buttons (captions and colours of the
// layer the held modifier keys choose), the text still to be sent, and the bottom bar with
// the RX/TX button, "ESC", the TX delay, the gap between characters, the speed and "Tune".
// With a WinKey2 chip the text box and the bottom bar are hidden. All it does goes through
// the CW link's engine; the window only shows it.
#include "keying/CwMacros.h"

#include <QWidget>

#include <array>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TCwLink;

class TCwPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TCwPanel(TCwLink& link, QWidget* parent = nullptr);

  // The window's keys: Esc, Page Up/Down, F1..F12, Ctrl+Enter. True when handled. Other
  // windows ("Send CW", the main window in CW) pass their keys here too.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);
  // Reloads the button captions, colours and hints for `layer`.
  void ShowLayer(TMacroLayer layer);
  // Follows the keyer in use (text box hidden for a WinKey2 chip).
  void FollowLink();
  QPushButton* Button(int n) const { return buttons_[size_t(n - 1)]; }
  QPlainTextEdit* TextBox() const { return text_; }
  QPushButton* TxButton() const { return tx_; }

 signals:
  // "Setup CW/PTT": the radio setup dialog.
  void SetupWanted();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowText();
  void ShowState();
  void EditMacro(int n);
  void ShowRows();

  TCwLink& link_;
  std::array<QPushButton*, 12> buttons_{};
  QPlainTextEdit* text_;
  QWidget* bottom_;
  QPushButton* tx_;
  QPushButton* esc_;
  QPushButton* tune_;
  QSpinBox* txDelay_;
  QSpinBox* delay_;
  QSpinBox* speed_;
  QMenu* menu_;
  QAction* secondRow_;
  QAction* thirdRow_;
  QAction* autoSend_;
  QAction* onTop_;
  std::array<QAction*, 3> ratio_{};
  QTimer* layerTimer_;
  TMacroLayer layer_ = TMacroLayer::Plain;
  bool showing_ = false;  // the box is being set from the engine
};
