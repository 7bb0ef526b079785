// Language files: translating one text, and the program's current language.
#include "settings/LanguageFile.h"

#include "common/DataFolder.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

TLanguageFile Sample() {
  TLanguageFile language;
  language.SetLines({"Open=\u00D6ffnen", "File=Datei", "Save=Sichern", "Save as=Speichern unter",
                     "no equals sign", "=empty original", "\u00D6ffnen=twice translated"});
  return language;
}

TEST(LanguageFile, TranslatesOneText) {
  const TLanguageFile language = Sample();
  EXPECT_EQ(language.Count(), 5);
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"&Open", "\u00D6ffnen"},                    // accelerator dropped, not restored
      {"(Open)", "(\u00D6ffnen)"},                 // brackets set aside and put back
      {"Open more text", "\u00D6ffnen more text"},  // prefix followed by a space
      {"  oPEN  ", "\u00D6ffnen"},                 // whole-text look-up ignores letter case
      {"open more", "open more"},                  // prefix look-up does not
      {"Open:", "\u00D6ffnen:"},
      {"File. Open", "Datei. Open"},
      {"Opener", "Opener"},                        // a prefix must end at a separator
      {"Save as new", "Speichern unter new"},      // "Save as=" sorts before "Save="
      {"Save, then quit", "Sichern, then quit"},
      {"<File>", "<Datei>"},
      {"{Unknown}", "{Unknown}"},
      {"(", "("},
      {"()", "()"},
      {"&", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(language.Translate(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(LanguageFile, CurrentLanguageComesFromTheMainSettings) {
  QTemporaryDir program;
  const TScopedEnv env("TOVAK_PROGRAM_DIR", program.path());
  ResetFolders();
  ASSERT_TRUE(QDir(program.path()).mkpath("Language"));
  WriteWholeFile(program.path() + "/Language/Deutsch.lng", "Open=\xC3\x96" "ffnen\r\nClose=Schlie\xC3\x9F" "en\r\n");

  TTvIniFile settings;
  const struct {
    const char* name;
    bool loaded;
    const char* translated;
  } cases[] = {
      {"Deutsch.lng", true, "(\u00D6ffnen)"},
      {"../Language/Deutsch.lng", true, "(\u00D6ffnen)"},  // only the file name counts
      {"", false, "(Open)"},
      {"Missing.lng", false, "(Open)"},
  };
  for (const auto& c : cases) {
    settings.WriteString("Language", "Language", c.name);
    EXPECT_EQ(LoadCurrentLanguage(settings), c.loaded) << c.name;
    EXPECT_EQ(TranslateMessage("(Open)"), QString::fromUtf8(c.translated)) << c.name;
  }
  SetCurrentLanguage(nullptr);
  ResetFolders();
}

}  // namespace

namespace {

// A language file that names Qt's locale brings Qt's own texts (the standard buttons) along;
// without a language they are English again.
TEST(LanguageFile, QtsOwnTextsFollowTheLanguagesQtLocale) {
  const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  ASSERT_EQ(cancel(), "Cancel");
  auto russian = std::make_shared<TLanguageFile>();
  russian->SetLines({"QtLocale=ru", "Open=Открыть"});
  SetCurrentLanguage(russian);
  EXPECT_EQ(cancel(), QString::fromUtf8("Отмена"));
  auto german = std::make_shared<TLanguageFile>();
  german->SetLines({"Open=Öffnen"});  // no locale named: Qt's texts stay as they are
  SetCurrentLanguage(german);
  EXPECT_EQ(cancel(), "Cancel");
  SetCurrentLanguage(russian);
  SetCurrentLanguage(nullptr);
  EXPECT_EQ(cancel(), "Cancel");
}

}  // namespace
