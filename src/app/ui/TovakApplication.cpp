#include "app/ui/TovakApplication.h"

#include "common/ui/MessageBoxSink.h"

#include "common/Messages.h"
#include "app/DebugLog.h"

#include "settings/LanguageFile.h"

#include <QIcon>

#include <exception>

TTovakApplication::TTovakApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Without a desktop that names an icon theme, the tool bar icons come from Adwaita. Set
  // before the first icon is looked up: the lookup keeps the themes it found.
  if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

bool TTovakApplication::notify(QObject* receiver, QEvent* event) {
  return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
  try {
    return deliver();
  } catch (const std::exception& e) {
    DebugLog(QStringLiteral("ERROR: ") + QString::fromLocal8Bit(e.what()));
    ShowMessage(QStringLiteral("ERROR: ") + QString::fromLocal8Bit(e.what()), QStringLiteral("Error"));
  } catch (...) {
    DebugLog(QStringLiteral("ERROR: unknown error"));
    ShowMessage(QStringLiteral("ERROR: unknown error"), QStringLiteral("Error"));
  }
  return false;
}

void InstallMessageBoxSink() { ShowMessagesInBoxes(TranslateMessage); }
