// Velmorandi, the QSL card, label and log page designer. Started without parameters to
// design, or with a design and an ADIF file from the logging program.
#include "callsign/FndCall.h"
#include "common/DataFolder.h"
#include "common/ui/MessageBoxSink.h"
#include "qsldesigner/VelmoSettings.h"
#include "qsldesigner/VelmoStartup.h"
#include "qsldesigner/ui/QSLDesignerForm.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/WidgetTranslator.h"

#include <QIcon>
#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Velmorandi"));
  // The desktop entry and icon the installation puts in place ("velmorandi.desktop", "velmorandi.svg").
  QGuiApplication::setDesktopFileName(QStringLiteral("velmorandi"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("velmorandi")));
  ShowMessagesInBoxes();
  EnsureFolder(DataFolder());
  SeedLabelDesigns(DataFolder(), ProgramFolder());
  TTvIniFile ini(DataPath(QString::fromLatin1(kVelmoIniName)));
  // The designer shares the country list with the logger (the prefix of a QSL manager).
  if (!LoadProgramCountryList()) return 1;
  const TVelmoSettings settings = ReadVelmoSettings(ini);
  int code = 0;
  {
    // The chosen language for every window and message, whole phrases at a time.
    if (const QString path = LanguageFilePath(settings.Language); !path.isEmpty()) {
      auto language = std::make_shared<TLanguageFile>();
      if (language->Load(path)) SetCurrentLanguage(language);
    }
    InstallWindowTranslator(&app);
    TQSLDesignerForm form(&ini);
    form.show();
    const TVelmoCommandLine line = ParseVelmoCommandLine(app.arguments().mid(1));
    const QString design = !line.design.isEmpty() ? line.design : NormalizeStoredPath(settings.DefaultPrintForm);
    if (!design.isEmpty()) form.OpenProject(QFileInfo(design).isRelative() ? DataPath(design) : design);
    if (!line.adif.isEmpty()) {
      // Printing from the logging program: the preview, then the program ends. The
      // hand-off file has served its purpose.
      form.PrintFromAdif(line.adif, 0);
      if (IsPrintHandOff(line.adif, DataFolder())) QFile::remove(line.adif);
      return 0;
    }
    code = app.exec();
  }
  return code;
}
