#pragma once
// The dialog that sends a spot: DX call, frequency ("Freq like 14180.5 :") and info. Enter
// sends, Escape cancels. Its caption names where the spot goes ("Send spot via telnet",
// "Send spot via WWW cluster", or "Spot form").
#include <QDialog>

class QLineEdit;

struct TSpotToSend {
  QString dxCall;
  double khz = 0;
  QString info;
};

class TSendSpotDialog : public QDialog {
  Q_OBJECT

 public:
  TSendSpotDialog(const QString& caption, const TSpotToSend& prefill, QWidget* parent = nullptr);

  // What was typed: the call upper-cased and trimmed, the frequency read leniently.
  TSpotToSend Spot() const;

 protected:
  void accept() override;

 private:
  QLineEdit* call_ = nullptr;
  QLineEdit* freq_ = nullptr;
  QLineEdit* info_ = nullptr;
};
