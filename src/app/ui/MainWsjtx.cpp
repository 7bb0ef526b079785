// The main window's part of the link to digital-mode programs: the link made with the log
// context, started with the program and after General setup, its lines in the messages
// window, and the confirm window of "ask first", one contact at a time.
#include "app/ui/MainForm.h"

#include "app/WsjtxLink.h"
#include "app/ui/WsjtxConfirmForm.h"
#include "exchange/WsjtxSettings.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/WidgetTranslator.h"

void TMainForm::CreateWsjtxLink() {
  wsjtx_ = std::make_unique<TWsjtxLink>(*context_);
  connect(wsjtx_.get(), &TWsjtxLink::Message, this, [this](const QString& text, bool important) {
    if (messages_) messages_->AddMessage(text, important);
  });
  connect(wsjtx_.get(), &TWsjtxLink::PeerChanged, this, [this](const QString& id, bool connected) {
    if (!connected && messages_) messages_->AddMessage(QStringLiteral("WSJT-X: ") + id + QStringLiteral(" is gone"), false);
  });
  connect(wsjtx_.get(), &TWsjtxLink::ConfirmContact, this, [this](const TWsjtxContact& contact) {
    wsjtxAsked_.push_back(contact);
    AskNextWsjtxContact();
  });
}

void TMainForm::ApplyWsjtxSettings() {
  if (wsjtx_) wsjtx_->Apply(ReadWsjtxSettings(*mainIni_));
}

void TMainForm::AskNextWsjtxContact() {
  if (wsjtxConfirm_ || wsjtxAsked_.empty()) return;
  auto* form = new TWsjtxConfirmForm(wsjtxAsked_.front(), this);
  wsjtxAsked_.pop_front();
  form->setAttribute(Qt::WA_DeleteOnClose);
  if (auto language = CurrentLanguage()) TranslateWidgetTree(form, *language);
  connect(form, &QDialog::finished, this, [this, form](int result) {
    if (result == QDialog::Accepted && wsjtx_) wsjtx_->LogContact(form->Contact());
    wsjtxConfirm_ = nullptr;
    // The next contact once this window has gone.
    QMetaObject::invokeMethod(this, [this] { AskNextWsjtxContact(); }, Qt::QueuedConnection);
  });
  wsjtxConfirm_ = form;
  form->show();
}
