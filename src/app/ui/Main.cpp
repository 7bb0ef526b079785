// The logging program: one instance per user, the welcome window on the first run, the
// main window, and an orderly close on the Exit command or a termination signal.
#include "common/DataFolder.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "app/SignalWatcher.h"
#include "app/SingleInstance.h"
#include "app/StartupChoices.h"
#include "app/ui/MainForm.h"
#include "app/ui/TovakApplication.h"

#include <QIcon>
#include <QMessageBox>
#include <QSessionManager>
#include <QTimer>

int main(int argc, char** argv) {
  TTovakApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tovak"));
  // The desktop entry and icon the installation puts in place ("tovak.desktop", "tovak.svg").
  QGuiApplication::setDesktopFileName(QStringLiteral("tovak"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tovak")));
  QApplication::setQuitOnLastWindowClosed(false);

  // One instance per data folder: the folder is made first so its canonical path is known.
  EnsureFolder(DataFolder());
  TSingleInstance instance(TSingleInstance::NameFor(DataFolder()), TSingleInstance::LockPathFor(DataFolder()));
  if (!instance.Acquire()) {
    // The running instance comes forward and flashes; this one ends without a window.
    instance.SendToPrimary(QStringLiteral("MyMessageToFlash"));
    return 0;
  }
  InstallMessageBoxSink();

  // The first start in this data folder greets the operator.
  if (PlanStart(DataFolder(), false).welcome) {
    LoadCurrentLanguage(TTvIniFile(DataPath(QStringLiteral("tovak.ini")), false));
    QMessageBox welcome(QMessageBox::Information, TranslateMessage(QStringLiteral("Welcom to Tovak!")),
                        TranslateMessage(QStringLiteral("Thanks for using Tovak!")), QMessageBox::NoButton);
    welcome.setObjectName(QStringLiteral("WelcomeForm"));
    QTimer::singleShot(3000, &welcome, &QMessageBox::accept);
    welcome.exec();
  }

  QStringList parameters = QApplication::arguments().mid(1);
  if (parameters.size() > 1) parameters = parameters.mid(0, 1);
  auto form = std::make_unique<TMainForm>();
  form->SetGuideFirstStart(true);
  form->SetShowBeforeLoading(true);
  QObject::connect(&instance, &TSingleInstance::MessageReceived, form.get(), &TMainForm::HandleInstanceMessage);
  TSignalWatcher watcher;
  QObject::connect(&watcher, &TSignalWatcher::Signalled, form.get(), &TMainForm::RequestClose);
  // The desktop session ending (logout, shutdown) closes as Exit does: the log and the
  // settings are written before the session goes.
  QObject::connect(&app, &QGuiApplication::commitDataRequest, form.get(),
                   [f = form.get()](QSessionManager&) { f->RequestClose(); });
  if (!form->Startup(parameters)) return 1;
  form->show();
  const int rc = app.exec();
  form->Destroy();
  form.reset();
  return rc;
}
