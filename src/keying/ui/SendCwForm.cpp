#include "keying/ui/SendCwForm.h"

#include "keying/CwLink.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

TSendCwForm::TSendCwForm(TCwLink& link, QWidget* parent) : QDialog(parent), link_(link) {
  setObjectName(QStringLiteral("SendCWForm"));
  setWindowTitle(QStringLiteral("Send CW"));
  box_ = new QLineEdit(this);
  box_->setObjectName(QStringLiteral("SendEdit"));
  box_->setMinimumWidth(360);
  box_->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(box_);
}

void TSendCwForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  link_.StartSend();
  box_->setFocus();
}

bool TSendCwForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* k = static_cast<QKeyEvent*>(event);
  const bool ctrl = k->modifiers() & Qt::ControlModifier;
  const bool alt = k->modifiers() & Qt::AltModifier;
  const int key = k->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || (ctrl && key == Qt::Key_K)) {
    if (key == Qt::Key_Escape && cwKeys) cwKeys(key, k->modifiers());
    close();
    return true;
  }
  if (alt && key == Qt::Key_T) {
    link_.StartSend();
    return true;
  }
  if (alt && key == Qt::Key_R) {
    link_.StopSend();
    return true;
  }
  if (alt && key == Qt::Key_W) {
    box_->clear();
    link_.Sender().Escape();
    return true;
  }
  if (cwKeys && cwKeys(key, k->modifiers())) return true;
  if (!ctrl && !alt && !k->text().isEmpty() && k->text()[0].isPrint()) {
    // Each character as it is typed; the box keeps what was sent.
    link_.Sender().SendText(k->text().toUpper());
    return false;
  }
  return false;
}
