#include "radio/ui/SerialFields.h"

#include <QComboBox>

QComboBox* NamedList(QWidget* parent, const QString& name, const QStringList& items, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(editable);
  box->addItems(items);
  return box;
}

void ShowIndex(QComboBox* box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0); }

void ShowText(QComboBox* box, const QString& text) {
  int i = box->findText(text);
  if (i < 0) {
    box->addItem(text);
    i = box->count() - 1;
  }
  box->setCurrentIndex(i);
}
