#pragma once
// "Ask first": the fields of a contact that a digital-mode program announced, with "Log"
// and "Skip". Shown without blocking the program: the operator answers when it suits.
#include "exchange/WsjtxContact.h"

#include <QDialog>

class QFormLayout;

class TWsjtxConfirmForm : public QDialog {
  Q_OBJECT

 public:
  TWsjtxConfirmForm(const TWsjtxContact& contact, QWidget* parent = nullptr);
  const TWsjtxContact& Contact() const { return contact_; }

 private:
  TWsjtxContact contact_;
};
