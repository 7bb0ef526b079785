#pragma once
// "F-key setup": for one F-key and each layer (plain, "Ctrl + F-key", "Alt + F-key") the
// button caption, the macro and the colour. OK writes all nine values; Cancel keeps none.
#include "keying/CwMacros.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

class TFKeySetupForm : public QDialog {
  Q_OBJECT

 public:
  TFKeySetupForm(TCwMacros& macros, int n, QWidget* parent = nullptr);
  QLineEdit* CaptionEdit(int layer) const { return captions_[size_t(layer)]; }
  QLineEdit* MacroEdit(int layer) const { return macros_[size_t(layer)]; }
  QPushButton* ColorPanel(int layer) const { return colors_[size_t(layer)]; }
  void accept() override;

 private:
  void ShowColor(int layer);
  TCwMacros& store_;
  int n_;
  std::array<QLineEdit*, 3> captions_{};
  std::array<QLineEdit*, 3> macros_{};
  std::array<QPushButton*, 3> colors_{};
  std::array<TTvColor, 3> colorValues_{};
};
