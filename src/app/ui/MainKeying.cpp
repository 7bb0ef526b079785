// The main window's part of the CW keyer: the CW window, the CW link started after the
// first show and stopped at close, F-keys routed by the mode type, "Send CW" and the hot
// keys' CW texts.
#include "app/ui/MainForm.h"

#include "app/ui/ToolForm.h"
#include "keying/CwLink.h"
#include "keying/ui/CwPanel.h"
#include "keying/ui/SendCwForm.h"
#include "qso/BandModeData.h"
#include "radio/TrxData.h"
#include "settings/TvIniFile.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
// The CW window: its face in a tool window.
class TCwToolForm : public TToolForm {
 public:
  TCwToolForm(TCwLink& link, TTvIniFile* view, QWidget* owner)
      : TToolForm(QStringLiteral("CW"), view, owner), panel_(new TCwPanel(link, this)) {
    setWindowTitle(QStringLiteral("CW"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel_);
    resize(420, 240);
  }
  TCwPanel* Panel() const { return panel_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!panel_->HandleKey(event->key(), event->modifiers())) TToolForm::keyPressEvent(event);
  }

 private:
  TCwPanel* panel_;
};

TCwPanel* CwPanelOf(TToolForm* form) {
  auto* cw = dynamic_cast<TCwToolForm*>(form);
  return cw ? cw->Panel() : nullptr;
}
}  // namespace

void TMainForm::RegisterKeyingToolForms() {
  RegisterToolForm(QStringLiteral("CW"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    if (!context_ || !context_->CwLink()) return nullptr;
    auto* form = new TCwToolForm(*context_->CwLink(), view, owner);
    connect(form->Panel(), &TCwPanel::SetupWanted, this, [this] { RadioSetup(); });
    return form;
  });
}

void TMainForm::CreateCwLink() {
  TCwLink& link = context_->CreateCwLink(mainIni_.get(), keyerIni_.get());
  connect(&link, &TCwLink::Message, this, [this](const QString& text) {
    if (messages_) messages_->AddMessage(text);
  });
  HotKeyHooks.cwSend = [this](const QString& text) {
    if (context_ && context_->CwLink()) context_->CwLink()->Sender().SendText(text);
  };
}

void TMainForm::StartCwLink() {
  if (context_ && context_->CwLink()) context_->CwLink()->Start();
}

void TMainForm::StopCwLink() {
  if (!context_ || !context_->CwLink()) return;
  context_->CwLink()->SaveValues();
  context_->CwLink()->Stop();
}

bool TMainForm::FunctionKey(int key, Qt::KeyboardModifiers modifiers) {
  if (!context_ || !context_->CwLink()) return false;
  if (key != Qt::Key_Escape && (key < Qt::Key_F1 || key > Qt::Key_F12)) return false;
  const QString modeType = Trx() ? Trx()->ModeType() : QString();
  switch (FKeyTargetForMode(modeType)) {
    case TFKeyTarget::Cw: {
      if (TCwPanel* panel = CwPanelOf(ToolWindow(QStringLiteral("CW")))) return panel->HandleKey(key, modifiers);
      // Without the CW window its engine still sends.
      TCwSender& s = context_->CwLink()->Sender();
      if (key == Qt::Key_Escape)
        s.Escape();
      else
        s.SendMacro(key - Qt::Key_F1 + 1, LayerFromModifiers(modifiers & Qt::ControlModifier, modifiers & Qt::AltModifier));
      return true;
    }
    case TFKeyTarget::Voice:    // the voice keyer's window
    case TFKeyTarget::Digital:  // the digital-mode window
    case TFKeyTarget::None:
      break;
  }
  return false;
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
  if (FunctionKey(event->key(), event->modifiers())) return;
  QMainWindow::keyPressEvent(event);
}

void TMainForm::ShowSendCw() {
  if (!context_ || !context_->CwLink()) return;
  auto* form = new TSendCwForm(*context_->CwLink(), this);
  form->setAttribute(Qt::WA_DeleteOnClose);
  form->cwKeys = [this](int key, Qt::KeyboardModifiers modifiers) {
    if (TCwPanel* panel = CwPanelOf(ToolWindow(QStringLiteral("CW")))) return panel->HandleKey(key, modifiers);
    return FunctionKey(key, modifiers);
  };
  form->show();
}
