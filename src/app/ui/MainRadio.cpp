// The main window's part of the radio: the transceiver state created at start-up, the
// frequency window, "Radio setup" and the Radio1/Radio2 menu items.
#include "app/ui/MainForm.h"

#include "app/ui/FreqForm.h"
#include "app/ui/MessagesForm.h"
#include "app/DebugLog.h"
#include "common/ui/WaitForm.h"
#include "radio/TrxData.h"
#include "keying/ui/CwPttGroup.h"
#include "radio/ui/RadioSetupForm.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/WidgetTranslator.h"

#include <QAction>
#include <QCoreApplication>
#include <QStatusBar>

namespace {
const QString kCatSetup = QStringLiteral("CATSetup");
// How long the status bar shows a lost CAT link (the messages window keeps it).
constexpr int kCatFailureShownMs = 30000;
}  // namespace

TTrxData* TMainForm::Trx() const { return context_ ? context_->Trx() : nullptr; }

void TMainForm::RegisterRadioToolForms() {
  RegisterToolForm(QStringLiteral("Freq"), [this](TTvIniFile* view, QWidget* owner) -> TToolForm* {
    if (!Trx()) return nullptr;
    return new TFreqForm(*Trx(), BandMode(), mainIni_.get(), view, owner);
  });
}

void TMainForm::CreateRadio() {
  TTrxData& trx = context_->CreateTrx(mainIni_.get(), viewIni_.get());
  trx.SetDigitalModesAsSSB(mainIni_->ReadBool(QStringLiteral("RTTYSetup"), QStringLiteral("DigitalModesAsSSB"), true));
  // A lost CAT link is told without a modal box: the operator may be typing a contact.
  connect(&trx, &TTrxData::CatFailed, this, [this](const QString& message) {
    if (messages_) messages_->AddMessage(message, false);
    statusBar()->showMessage(message, kCatFailureShownMs);
  });
  DebugLog(QStringLiteral("TrxData created"));
}

void TMainForm::ReadRadioSettings() {
  if (Trx())
    Trx()->SetDigitalModesAsSSB(mainIni_->ReadBool(QStringLiteral("RTTYSetup"), QStringLiteral("DigitalModesAsSSB"), true));
}

void TMainForm::ShowRadioState() {
  if (Trx()) emit Trx()->OnChange(Trx());
  CheckRadioMenu(mainIni_->ReadInteger(kCatSetup, QStringLiteral("NRadio"), 0));
}

void TMainForm::CheckRadioMenu(int n) {
  if (auto* one = findChild<QAction*>(QStringLiteral("Radio1Menu"))) one->setChecked(n == 0);
  if (auto* two = findChild<QAction*>(QStringLiteral("Radio2Menu"))) two->setChecked(n != 0);
}

void TMainForm::SelectRadioMenu(int n) {
  mainIni_->WriteInteger(kCatSetup, QStringLiteral("NRadio"), n);
  if (Trx()) Trx()->SetRadioIndex(n);
  CheckRadioMenu(n);
}

void TMainForm::RadioSetup() {
  if (!Trx()) return;
  TRadioSetupForm dialog(*mainIni_, Trx()->Cat(), this);
  auto* cwPtt = new TCwPttGroup(*mainIni_, &dialog);
  dialog.AddSection(cwPtt, [cwPtt] { cwPtt->Save(); });
  if (auto language = CurrentLanguage()) TranslateWidgetTree(&dialog, *language);
  if (dialog.exec() != QDialog::Accepted) return;
  // CAT starts again with what the dialog chose.
  TWaitForm wait(this);
  wait.show();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  const int n = mainIni_->ReadInteger(kCatSetup, QStringLiteral("NRadio"), 0);
  CheckRadioMenu(n);
  StopCwLink();
  Trx()->StopCat();
  Trx()->SelectRadio(n);
  emit Trx()->OnChange(Trx());
  // The keyer follows the new CW/PTT settings (and the radio's port as CAT opened it).
  StartCwLink();
}
