// Ostrel, the country list editor: edits the data folder's "country.dat" (seeded from the
// program folder's copy) and synchronises it with a CTY-format file. When it ends, a
// running Tovak is told to reload the list.
#include "common/DataFolder.h"
#include "common/ui/MessageBoxSink.h"
#include "countrylist_editor/ui/MainForm.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"

#include <QIcon>
#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ostrel"));
  // The desktop entry and icon the installation puts in place ("ostrel.desktop", "ostrel.svg").
  QGuiApplication::setDesktopFileName(QStringLiteral("ostrel"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("ostrel")));
  // The suite's interface language, as Tovak's General setup chose it.
  LoadCurrentLanguage(TTvIniFile(DataPath(QStringLiteral("tovak.ini")), false));
  ShowMessagesInBoxes(TranslateMessage);
  int code = 0;
  {
    ostrel::TMainForm form;
    form.show();
    code = app.exec();
  }  // the window goes here, and with it the reload notice
  return code;
}
