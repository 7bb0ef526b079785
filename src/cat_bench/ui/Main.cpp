// Tamsik, the CAT test bench: one window to try a rig description file against
// a radio.
#include "cat_bench/ui/Form1.h"
#include "common/DataFolder.h"
#include "common/ui/MessageBoxSink.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"

#include <QIcon>
#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tamsik"));
  // The desktop entry and icon the installation puts in place ("tamsik.desktop", "tamsik.svg").
  QGuiApplication::setDesktopFileName(QStringLiteral("tamsik"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tamsik")));
  // The suite's interface language, as Tovak's General setup chose it.
  LoadCurrentLanguage(TTvIniFile(DataPath(QStringLiteral("tovak.ini")), false));
  // Messages of the engines (a port that does not open, a wrong rate) in message boxes.
  ShowMessagesInBoxes(TranslateMessage);
  TForm1 form;
  form.show();
  return app.exec();
}
