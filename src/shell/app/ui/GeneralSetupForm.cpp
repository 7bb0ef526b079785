/*
 * Builds the "General setup" dialog from the key list, with one tab per distinct page and one
 * field per key chosen by its kind. Each field is filled from the values read once at construction
 * and kept in fields_ under its "<Section>/<Key>" name. Values() turns the fields back into the
 * same name-to-text map. accept() passes that map to WriteGeneralSetup and closes the dialog only
 * when the checks pass and the values are written.
 */
#include "shell/app/ui/GeneralSetupForm.h"

#include "common/DataFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

TGeneralSetupForm::TGeneralSetupForm(TTvIniFile* main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("GeneralSetupForm"));
  setWindowTitle(QStringLiteral("General setup"));
  auto* tabs = new QTabWidget(this);
  // Form layouts by page name. A page's tab is created when the first key of that page comes up,
  // so tabs appear in the order of each page's first key in GeneralSetupKeys().
  QMap<QString, QFormLayout*> pages;
  const TSetupValues values = ReadGeneralSetup(*main_);
  for (const TSetupKey& k : GeneralSetupKeys()) {
    const QString page = QString::fromLatin1(k.page);
    if (!pages.contains(page)) {
      auto* w = new QWidget(tabs);
      pages.insert(page, new QFormLayout(w));
      tabs->addTab(w, page);
    }
    const QString name = SetupValueName(k);
    const QString value = values.value(name);
    QWidget* field = nullptr;
    switch (k.kind) {
      case TSetupKind::Bool: {
        auto* box = new QCheckBox(QString::fromLatin1(k.label));
        // Only the exact text "True" checks the box; any other stored text, "true" included,
        // leaves it unchecked and is saved back as "False".
        box->setChecked(value == QLatin1String("True"));
        // A check box carries its own caption, so it takes a full-width row here instead of the
        // label-and-field row added after the switch.
        pages[page]->addRow(box);
        field = box;
        break;
      }
      case TSetupKind::Integer: {
        auto* spin = new QSpinBox;
        // A stored value outside 1..1440 is clamped by the spin box. Text that does not convert
        // gives toInt() 0, which is shown as 1. Either way OK writes the clamped number.
        spin->setRange(1, 1440);
        spin->setValue(value.toInt());
        field = spin;
        break;
      }
      case TSetupKind::Char:
      case TSetupKind::String:
        // The language field lists an empty entry, then the .lng files in the program's Language
        // folder. A stored name that is not among them is added, so it is shown and written back
        // unchanged.
        if (name == QLatin1String("Language/Language")) {
          auto* combo = new QComboBox;
          combo->addItem(QString());
          combo->addItems(QDir(ProgramPath(QStringLiteral("Language"))).entryList({QStringLiteral("*.lng")}, QDir::Files));
          if (combo->findText(value) < 0) combo->addItem(value);
          combo->setCurrentText(value);
          field = combo;
        } else {
          auto* edit = new QLineEdit(value);
          // A Char key is held to one character by the editor itself.
          if (k.kind == TSetupKind::Char) edit->setMaxLength(1);
          field = edit;
        }
        break;
    }
    field->setObjectName(QString::fromLatin1(k.key) + QStringLiteral("Edit"));
    if (k.kind != TSetupKind::Bool) pages[page]->addRow(QString::fromLatin1(k.label), field);
    // fields_ is a QMap, so Values() walks the fields in name order, not in dialog order.
    fields_.insert(name, field);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &TGeneralSetupForm::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  resize(560, sizeHint().height());  // wide enough for every page tab
}

// Each field is read back by its widget type. A check box gives "True" or "False", a spin box its
// number, the combo box its current text and a line edit its text.
TSetupValues TGeneralSetupForm::Values() const {
  TSetupValues values;
  for (auto it = fields_.begin(); it != fields_.end(); ++it) {
    QString v;
    if (auto* box = qobject_cast<QCheckBox*>(*it)) v = box->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    else if (auto* spin = qobject_cast<QSpinBox*>(*it)) v = QString::number(spin->value());
    else if (auto* combo = qobject_cast<QComboBox*>(*it)) v = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(*it)) v = edit->text();
    values.insert(it.key(), v);
  }
  return values;
}

// Overrides QDialog::accept so that OK goes through WriteGeneralSetup first, while Cancel stays
// connected straight to reject.
void TGeneralSetupForm::accept() {
  // A value that fails its check keeps the dialog open with nothing written.
  if (WriteGeneralSetup(*main_, Values())) QDialog::accept();
}
