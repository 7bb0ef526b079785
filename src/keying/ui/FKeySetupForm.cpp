#include "keying/ui/FKeySetupForm.h"

#include "settings/ui/QtValues.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr TMacroLayer kLayers[3] = {TMacroLayer::Plain, TMacroLayer::Ctrl, TMacroLayer::Alt};
}

TFKeySetupForm::TFKeySetupForm(TCwMacros& macros, int n, QWidget* parent) : QDialog(parent), store_(macros), n_(n) {
  setObjectName(QStringLiteral("FKeySetupForm"));
  setWindowTitle(QStringLiteral("F-key setup"));
  auto* layout = new QVBoxLayout(this);
  const QString titles[3] = {QStringLiteral("F%1").arg(n), QStringLiteral("Ctrl + F-key"),
                             QStringLiteral("Alt + F-key")};
  for (int i = 0; i < 3; ++i) {
    const TMacroButton b = store_.Button(n, kLayers[i]);
    auto* box = new QGroupBox(titles[i], this);
    auto* form = new QFormLayout(box);
    captions_[size_t(i)] = new QLineEdit(b.caption, box);
    captions_[size_t(i)]->setObjectName(QStringLiteral("CaptionEdit%1").arg(i));
    macros_[size_t(i)] = new QLineEdit(b.text, box);
    macros_[size_t(i)]->setObjectName(QStringLiteral("MacrosEdit%1").arg(i));
    macros_[size_t(i)]->setMinimumWidth(320);
    colors_[size_t(i)] = new QPushButton(box);
    colors_[size_t(i)]->setObjectName(QStringLiteral("ColorPanel%1").arg(i));
    colors_[size_t(i)]->setFlat(true);
    colors_[size_t(i)]->setAutoFillBackground(true);
    colorValues_[size_t(i)] = b.color;
    form->addRow(QStringLiteral("Visible button caption:"), captions_[size_t(i)]);
    form->addRow(QStringLiteral("Macros:"), macros_[size_t(i)]);
    form->addRow(QStringLiteral("Color:"), colors_[size_t(i)]);
    connect(colors_[size_t(i)], &QPushButton::clicked, this, [this, i] {
      const QPalette palette = QApplication::palette();
      const QColor c = QColorDialog::getColor(ToQColor(colorValues_[size_t(i)], &palette), this);
      if (!c.isValid()) return;
      colorValues_[size_t(i)] = FromQColor(c);
      ShowColor(i);
    });
    ShowColor(i);
    layout->addWidget(box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TFKeySetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TFKeySetupForm::reject);
  layout->addWidget(buttons);
}

void TFKeySetupForm::ShowColor(int layer) {
  QPushButton* panel = colors_[size_t(layer)];
  QPalette p = panel->palette();
  const QPalette palette = QApplication::palette();
  p.setColor(QPalette::Button, ToQColor(colorValues_[size_t(layer)], &palette));
  panel->setPalette(p);
}

void TFKeySetupForm::accept() {
  for (int i = 0; i < 3; ++i)
    store_.Write(n_, kLayers[i], {macros_[size_t(i)]->text(), captions_[size_t(i)]->text(), colorValues_[size_t(i)]});
  QDialog::accept();
}
