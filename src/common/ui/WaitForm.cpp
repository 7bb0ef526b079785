/*
 * A modal progress dialog. Its first SetText shows it; after that, SetText processes pending
 * events, without user input, at most every 50 ms.
 */
#include "common/ui/WaitForm.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

TWaitForm::TWaitForm(QWidget* parent, const QString& caption) : QDialog(parent), label_(new QLabel(this)) {
  setObjectName(QStringLiteral("WaitForm"));
  setWindowTitle(caption);
  // CustomizeWindowHint with only the title hint leaves the window without close or other
  // title-bar buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::ApplicationModal);
  label_->setAlignment(Qt::AlignCenter);
  label_->setMinimumWidth(280);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 18);
  layout->addWidget(label_);
}

void TWaitForm::SetText(const QString& text) {
  label_->setText(text);
  if (!isVisible()) {
    show();
    shown_.start();
  } else if (shown_.elapsed() < 50) {
    return;
  }
  shown_.restart();
  // Lets the label repaint while the caller keeps this thread busy, while clicks and keys stay
  // undelivered.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString TWaitForm::Text() const { return label_->text(); }
