#include "app/ui/MessagesForm.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TMessagesForm::TMessagesForm(QWidget* owner) : QWidget(owner, Qt::Window), text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("MessagesForm"));
  setWindowTitle(QStringLiteral("Errors and messages"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  text_->setReadOnly(true);
  text_->setMaximumBlockCount(2000);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(text_);
  resize(520, 200);
}

void TMessagesForm::AddMessage(const QString& text, bool show) {
  messages_ << text;
  if (messages_.size() > 2000) messages_.removeFirst();
  text_->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("HH:mm:ss ")) + text);
  if (show && !isVisible()) this->show();
}
