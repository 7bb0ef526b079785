// The passwords of the online services in the password store, and the general setup's
// pages for them, the QSL rules, the status looks and the band, mode and report tables.
#include "common/DataFolder.h"
#include "settings/ui/WidgetTranslator.h"
#include "settings/LanguageFile.h"
#include "qso/StatusLooks.h"
#include "app/GeneralSetup.h"
#include "app/Passwords.h"
#include "common/Messages.h"
#include "app/ui/GeneralSetupForm.h"
#include "app/ui/MainForm.h"
#include "qso/BandModeData.h"
#include "qso/HomePosition.h"
#include "qso/ui/BandModeSetup.h"
#include "settings/ui/QtValues.h"
#include "support/TestSupport.h"

#include <QTabBar>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A keyring in memory that records every call; `answers` false plays a desktop without one.
struct TKeyringState {
  QHash<QString, QString> entries;
  bool answers = true;
  QStringList calls;  // "read <key>", "write <key>", "remove <key>"
  int Writes() const { return static_cast<int>(calls.filter(QStringLiteral("write ")).size()); }
};

class TFakeKeyring : public TPasswordBackend {
 public:
  explicit TFakeKeyring(std::shared_ptr<TKeyringState> state) : s_(std::move(state)) {}
  TAnswer Read(const QString& key, QString* password) override {
    s_->calls << QStringLiteral("read ") + key;
    if (!s_->answers) return TAnswer::NoKeyring;
    if (!s_->entries.contains(key)) return TAnswer::NotFound;
    *password = s_->entries.value(key);
    return TAnswer::Done;
  }
  TAnswer Write(const QString& key, const QString& password) override {
    s_->calls << QStringLiteral("write ") + key;
    if (!s_->answers) return TAnswer::NoKeyring;
    s_->entries.insert(key, password);
    return TAnswer::Done;
  }
  TAnswer Remove(const QString& key) override {
    s_->calls << QStringLiteral("remove ") + key;
    if (!s_->answers) return TAnswer::NoKeyring;
    s_->entries.remove(key);
    return TAnswer::Done;
  }

 private:
  std::shared_ptr<TKeyringState> s_;
};

struct TFakeStore {
  std::shared_ptr<TKeyringState> keyring = std::make_shared<TKeyringState>();
  TPasswordStore store{std::make_unique<TFakeKeyring>(keyring)};
};

QLineEdit* Edit(const TGeneralSetupForm& form, const char* name) {
  auto* edit = qobject_cast<QLineEdit*>(form.Field(QString::fromLatin1(name)));
  EXPECT_NE(edit, nullptr) << name;
  return edit;
}

template <typename T>
T* Child(const QObject& parent, const QString& name) {
  T* child = parent.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name.toStdString();
  return child;
}

TEST(Passwords, StoreKeepsPasswordsInTheKeyringOrForTheSessionOnly) {
  TFakeStore with;
  EXPECT_TRUE(with.store.Write("LoTW/Password", "s3cret"));
  EXPECT_EQ(with.keyring->entries.value("LoTW/Password"), "s3cret");
  EXPECT_EQ(with.store.Read("LoTW/Password"), "s3cret");
  EXPECT_EQ(with.store.Read("eQSL/Password"), "");
  EXPECT_EQ(with.store.Read("eQSL/Password"), "");  // asked once per session
  EXPECT_EQ(with.keyring->calls.count("read eQSL/Password"), 1);
  with.store.Write("LoTW/Password", "");  // an empty password removes the entry
  EXPECT_FALSE(with.keyring->entries.contains("LoTW/Password"));
  EXPECT_EQ(with.store.Read("LoTW/Password"), "");

  TFakeStore without;
  without.keyring->answers = false;
  EXPECT_FALSE(without.store.Write("eQSL/Password", "pa55"));
  EXPECT_FALSE(without.store.KeyringAvailable());
  EXPECT_EQ(without.store.Read("eQSL/Password"), "pa55");
  EXPECT_TRUE(without.keyring->entries.isEmpty());
  // Once the keyring failed to answer it is not asked again this session.
  const qsizetype calls = without.keyring->calls.size();
  without.store.Write("Lorvex/Password", "x");
  EXPECT_EQ(without.store.Read("Lorvex/Password"), "x");
  EXPECT_EQ(without.keyring->calls.size(), calls);
}

// The real keyring backend on a session bus that does not exist: passwords stay in memory
// for the session and are gone for the next one.
TEST(Passwords, WithoutASessionBusTheKeychainBackendKeepsPasswordsInMemory) {
  TTestDataFolder folder;
  TScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.File("no-such-bus"));
  TPasswordStore store(MakeKeychainBackend(5000));
  EXPECT_FALSE(store.Write("LoTW/Password", "kept-here"));
  EXPECT_FALSE(store.KeyringAvailable());
  EXPECT_EQ(store.Read("LoTW/Password"), "kept-here");
  TPasswordStore nextSession(MakeKeychainBackend(5000));
  EXPECT_EQ(nextSession.Read("LoTW/Password"), "");
}

TEST(Passwords, PlainTextPasswordOfAnOlderInstallationMovesIntoTheStore) {
  TTestDataFolder folder;
  const QString path = folder.File("tovak.ini");
  WriteWholeFile(path,
                 "[LoTW]\r\nCall=N0CALL\r\nPassword  =hunter2\r\nPasswordHint=keep\r\nPassword=second copy\r\n"
                 "[Other]\r\nPassword=not ours\r\n[lotw]\r\nPassword=third copy\r\n"
                 "[eQSL]\r\nLogin=me\r\nPassword=\r\n");
  TFakeStore fake;
  {
    TTvIniFile ini(path);
    // The value a read of the key finds is the one moved.
    EXPECT_EQ(ReadSettingsPassword(ini, "LoTW", "Password", fake.store), "hunter2");
    EXPECT_EQ(fake.keyring->entries.value("LoTW/Password"), "hunter2");
    // An empty entry goes from the file and leaves the store alone.
    EXPECT_EQ(ReadSettingsPassword(ini, "eQSL", "Password", fake.store), "");
    EXPECT_EQ(fake.keyring->Writes(), 1);
    // Next time the store answers.
    EXPECT_EQ(ReadSettingsPassword(ini, "LoTW", "Password", fake.store), "hunter2");
    ASSERT_TRUE(ini.Flush());
  }
  const QByteArray text = ReadWholeFile(path);
  for (const char* gone : {"hunter2", "second copy", "third copy", "\r\nPassword=\r\n"})
    EXPECT_FALSE(text.contains(gone)) << gone;
  for (const char* kept : {"Call=N0CALL", "PasswordHint=keep", "[Other]\r\nPassword=not ours", "Login=me"})
    EXPECT_TRUE(text.contains(kept)) << kept;
}

// Without a keyring a plain-text password stays in the file, so the next session still has
// it; a keyring that answers later takes it over. A new password typed in the dialog
// replaces it (for this session only), an unchanged one leaves the file alone.
TEST(Passwords, PlainTextPasswordStaysInTheFileWhileNoKeyringAnswers) {
  TTestDataFolder folder;
  const QString path = folder.File("tovak.ini");
  WriteWholeFile(path, "[LoTW]\r\nPassword=hunter2\r\n[eQSL]\r\nPassword=pa55\r\n");
  {
    TFakeStore none;
    none.keyring->answers = false;
    TTvIniFile ini(path);
    EXPECT_FALSE(MoveSettingsPasswords(ini, none.store));
    EXPECT_EQ(ReadSettingsPassword(ini, "LoTW", "Password", none.store), "hunter2");
    TSetupValues values = ReadGeneralSetup(ini, none.store);
    values["eQSL/Password"] = "new-one";
    ASSERT_TRUE(WriteGeneralSetup(ini, values, none.store));
    ASSERT_TRUE(ini.Flush());
  }
  QByteArray text = ReadWholeFile(path);
  EXPECT_TRUE(text.contains("[LoTW]\r\nPassword=hunter2"));
  EXPECT_FALSE(text.contains("pa55"));
  EXPECT_FALSE(text.contains("new-one"));
  TFakeStore later;
  TTvIniFile ini(path);
  EXPECT_TRUE(MoveSettingsPasswords(ini, later.store));
  EXPECT_EQ(later.keyring->entries.value("LoTW/Password"), "hunter2");
  ASSERT_TRUE(ini.Flush());
  EXPECT_FALSE(ReadWholeFile(path).contains("hunter2"));
}

// An older tovak.ini at 0644 keeping a plain-text password because no keyring answers is
// made the owner's only, and the user is told; a private file is left as it is, unannounced.
TEST(Passwords, APlainTextPasswordLeftInTheFileMakesTheFilePrivate) {
  TTestDataFolder folder;
  const QString path = folder.File("tovak.ini");
  WriteWholeFile(path, "[LoTW]\r\nPassword=hunter2\r\n");
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  QStringList messages;
  TScopedMessageSink sink([&](const QString& text, const QString&, TMsgKind) { messages << text; });
  TFakeStore none;
  none.keyring->answers = false;
  TTvIniFile ini(path);
  EXPECT_FALSE(MoveSettingsPasswords(ini, none.store));
  EXPECT_EQ(QFile::permissions(path) & 0x0FFF, QFile::ReadUser | QFile::WriteUser);  // 0600
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains("[LoTW]") && messages[0].contains(path)) << qPrintable(messages[0]);
  EXPECT_FALSE(MoveSettingsPasswords(ini, none.store));
  EXPECT_EQ(messages.size(), 1);
}

// At start-up the file's plain-text passwords move out; a file without any leaves the
// keyring unasked.
TEST(Passwords, StartUpMovesPlainTextPasswordsOnlyWhenThereAreAny) {
  TTestDataFolder folder;
  const QString path = folder.File("tovak.ini");
  WriteWholeFile(path, "[LoTW]\r\nCall=N0CALL\r\nPassword=hunter2\r\n[Lorvex]\r\nPassword=abc\r\n");
  TFakeStore fake;
  TTvIniFile ini(path);
  EXPECT_TRUE(MoveSettingsPasswords(ini, fake.store));
  EXPECT_EQ(fake.keyring->entries.value("LoTW/Password"), "hunter2");
  EXPECT_EQ(fake.keyring->entries.value("Lorvex/Password"), "abc");
  const qsizetype calls = fake.keyring->calls.size();
  EXPECT_FALSE(MoveSettingsPasswords(ini, fake.store));
  EXPECT_EQ(fake.keyring->calls.size(), calls);
  ASSERT_TRUE(ini.Flush());
  EXPECT_FALSE(ReadWholeFile(path).contains("hunter2"));
  EXPECT_TRUE(ReadWholeFile(path).contains("Call=N0CALL"));
}

TEST(GeneralSetupPages, PasswordsGoToTheStoreAndNeverIntoTheSettingsFile) {
  TTestDataFolder folder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  {
    TGeneralSetupForm form(&main, nullptr, &fake.store);
    EXPECT_EQ(Edit(form, "LoTW/Password")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.findChild<QLabel*>("KeyringNote"), nullptr);
    Edit(form, "LoTW/Call")->setText("N0CALL");
    Edit(form, "LoTW/Password")->setText("lotw-s3cret");
    Edit(form, "eQSL/Password")->setText("eqsl-s3cret");
    Edit(form, "Lorvex/Login")->setText("n0call");
    Edit(form, "Lorvex/Password")->setText("lorvex-s3cret");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  ASSERT_TRUE(main.Flush());
  const QByteArray text = ReadWholeFile(main.FileName());
  EXPECT_FALSE(text.contains("s3cret"));
  EXPECT_FALSE(text.contains("Password"));
  EXPECT_TRUE(text.contains("[LoTW]\r\nCall=N0CALL"));
  EXPECT_TRUE(text.contains("[Lorvex]\r\nLogin=n0call"));
  EXPECT_EQ(fake.keyring->entries.value("LoTW/Password"), "lotw-s3cret");
  EXPECT_EQ(fake.keyring->entries.value("eQSL/Password"), "eqsl-s3cret");
  EXPECT_EQ(fake.keyring->entries.value("Lorvex/Password"), "lorvex-s3cret");

  // Opened again: the fields show the stored passwords; OK with nothing changed writes none.
  const int writes = fake.keyring->Writes();
  TGeneralSetupForm again(&main, nullptr, &fake.store);
  EXPECT_EQ(Edit(again, "eQSL/Password")->text(), "eqsl-s3cret");
  again.accept();
  EXPECT_EQ(fake.keyring->Writes(), writes);
}

TEST(GeneralSetupPages, WithoutAKeyringThePasswordFieldsStillWorkForTheSession) {
  TTestDataFolder folder;
  TFakeStore fake;
  fake.keyring->answers = false;
  TTvIniFile main(folder.File("tovak.ini"));
  {
    TGeneralSetupForm form(&main, nullptr, &fake.store);
    EXPECT_NE(form.findChild<QLabel*>("KeyringNote"), nullptr);
    Edit(form, "LoTW/Password")->setText("session-only");
    form.accept();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  TGeneralSetupForm again(&main, nullptr, &fake.store);
  EXPECT_EQ(Edit(again, "LoTW/Password")->text(), "session-only");
  EXPECT_TRUE(fake.keyring->entries.isEmpty());
  EXPECT_FALSE(main.Lines().join('\n').contains("session-only"));
}

TEST(GeneralSetupPages, FailedCheckAndCancelWriteNothing) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  main.WriteString("MainSetup", "Call", "N0CALL");
  const QStringList before = main.Lines();

  TSetupValues values = ReadGeneralSetup(main, fake.store);
  values.insert("TimeSetup/UTC", "two");
  values.insert("LoTW/Password", "not-yet");
  EXPECT_FALSE(WriteGeneralSetup(main, values, fake.store));
  EXPECT_EQ(fake.keyring->Writes(), 0);
  EXPECT_EQ(main.Lines(), before);

  TGeneralSetupForm form(&main, nullptr, &fake.store);
  Edit(form, "LoTW/Password")->setText("not-yet");
  Edit(form, "MainSetup/Call")->setText("N1NEW");
  Child<QCheckBox>(form, "UseErrorStatusBox")->setChecked(false);
  qobject_cast<QCheckBox*>(form.Field("QSLStatus/LoTWQSLR"))->setChecked(true);
  form.reject();
  EXPECT_EQ(main.Lines(), before);
  EXPECT_EQ(fake.keyring->Writes(), 0);
  EXPECT_EQ(fake.store.Read("LoTW/Password"), "");
}

// Each number field takes its value's whole range; a stored value outside it survives OK.
TEST(GeneralSetupPages, NumberFieldsTakeTheirValuesRangeAndKeepWhatIsStored) {
  TTestDataFolder folder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  {
    TGeneralSetupForm form(&main, nullptr, &fake.store);
    auto* port = qobject_cast<QSpinBox*>(form.Field("WSJTX/Port"));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->value(), 2237);
    form.accept();
  }
  EXPECT_EQ(main.ReadInteger("WSJTX", "Port", 0), 2237);
  EXPECT_EQ(main.ReadInteger("BackupSetup", "TimeofBackup", 0), 5);
  {
    TGeneralSetupForm form(&main, nullptr, &fake.store);
    auto* port = qobject_cast<QSpinBox*>(form.Field("WSJTX/Port"));
    port->selectAll();
    QTest::keyClicks(port, "52001");
    EXPECT_EQ(port->value(), 52001);
    form.accept();
  }
  EXPECT_EQ(main.ReadInteger("WSJTX", "Port", 0), 52001);

  main.WriteInteger("BackupSetup", "TimeofBackup", 5000);
  main.WriteInteger("WSJTX", "Port", 0);
  TGeneralSetupForm form(&main, nullptr, &fake.store);
  form.accept();
  EXPECT_EQ(main.ReadInteger("BackupSetup", "TimeofBackup", 0), 5000);
  EXPECT_EQ(main.ReadInteger("WSJTX", "Port", -1), 0);
}

// The own call is kept in capitals; the version check that is not there is not offered.
TEST(GeneralSetupPages, OwnCallInCapitalsAndNoVersionCheck) {
  TTestDataFolder folder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  TGeneralSetupForm form(&main, nullptr, &fake.store);
  Edit(form, "MainSetup/Call")->setText(" dl1tst ");
  Edit(form, "LoTW/Call")->setText("dl1tst");
  auto* check = qobject_cast<QCheckBox*>(form.Field("MainSetup/CheckNewVersion"));
  ASSERT_NE(check, nullptr);
  EXPECT_FALSE(check->isChecked());
  EXPECT_FALSE(check->isEnabled());
  form.accept();
  EXPECT_EQ(main.ReadString("MainSetup", "Call", ""), "DL1TST");
  EXPECT_EQ(main.ReadString("LoTW", "Call", ""), "DL1TST");
  EXPECT_FALSE(main.ReadBool("MainSetup", "CheckNewVersion", true));
}

// The station's position can be given as a locator, and the locator follows the degrees.
TEST(GeneralSetupPages, LocatorAndPositionFollowEachOther) {
  TTestDataFolder folder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  TGeneralSetupForm form(&main, nullptr, &fake.store);
  auto* locator = form.findChild<QLineEdit*>("HomeLocatorEdit");
  ASSERT_NE(locator, nullptr);
  locator->setText("");
  QTest::keyClicks(locator, "gf05tj");  // south and west: Buenos Aires
  EXPECT_EQ(Edit(form, "MainSetup/LatitudeGr")->text(), "-34");
  EXPECT_EQ(Edit(form, "MainSetup/LongitudeGr")->text(), "-58");
  for (const char* seconds : {"MainSetup/LatitudeSec", "MainSetup/LongitudeSec"})
    EXPECT_LE(Edit(form, seconds)->text().size(), 4) << Edit(form, seconds)->text().toStdString();  // "15", "7.5"
  EXPECT_TRUE(form.PositionError().isEmpty());
  form.accept();
  const auto home = ComputeHomePosition(main, nullptr, QString());
  ASSERT_TRUE(home.has_value());
  EXPECT_EQ(home->locator, "GF05TJ");

  TGeneralSetupForm again(&main, nullptr, &fake.store);
  EXPECT_EQ(again.findChild<QLineEdit*>("HomeLocatorEdit")->text(), "GF05TJ");
  Edit(again, "MainSetup/LatitudeGr")->setText("50");
  Edit(again, "MainSetup/LatitudeMin")->setText("44");
  Edit(again, "MainSetup/LatitudeSec")->setText("0");
  Edit(again, "MainSetup/LongitudeGr")->setText("7");
  Edit(again, "MainSetup/LongitudeMin")->setText("6");
  Edit(again, "MainSetup/LongitudeSec")->setText("0");
  EXPECT_EQ(again.findChild<QLineEdit*>("HomeLocatorEdit")->text(), "JO30NR");
}

TEST(GeneralSetupPages, HomePositionIsCheckedAsItIsTyped) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  TGeneralSetupForm form(&main, nullptr, &fake.store);
  EXPECT_EQ(form.PositionError(), "");
  struct Case {
    const char* key;
    const char* text;
    const char* error;
  } steps[] = {
      {"MainSetup/LatitudeGr", "91", "Error in home Latitude!"},
      {"MainSetup/LatitudeGr", "55", ""},
      {"MainSetup/LongitudeMin", "6x", "Error in home Longitude!"},
      {"MainSetup/LongitudeMin", "45", ""},
      {"MainSetup/LatitudeSec", "-1", "Error in home Latitude!"},
  };
  for (const Case& c : steps) {
    Edit(form, c.key)->setText(c.text);
    EXPECT_EQ(form.PositionError(), c.error) << c.key << "=" << c.text;
  }
  EXPECT_TRUE(recorder.Messages().empty());  // said in the dialog, no box while typing
  // OK still tells and keeps the dialog open.
  form.accept();
  ASSERT_EQ(recorder.Messages().size(), 1u);
  EXPECT_EQ(recorder.Messages()[0].text, "Error in home Latitude!");
}

TEST(GeneralSetupPages, TranslatedPageTabsAllShow) {
  TTestDataFolder folder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  TGeneralSetupForm form(&main, nullptr, &fake.store);
  TLanguageFile russian;
  ASSERT_TRUE(russian.Load(ProgramPath("Language/Russian.lng")));
  TranslateWidgetTree(&form, russian);
  EXPECT_EQ(form.Pages()->tabText(0), QString::fromUtf8("Общие"));
  form.FitToPages();
  // Long captions make the tab bar scroll; the dialog stays narrow enough for a small screen.
  EXPECT_LE(form.width(), 960);
  EXPECT_TRUE(form.Pages()->usesScrollButtons());
}

TEST(GeneralSetupPages, QslRulesAndStatusLooksRoundTripThroughTheDialog) {
  TTestDataFolder folder;
  TFakeStore fake;
  TTvIniFile main(folder.File("tovak.ini"));
  TGeneralSetupForm form(&main, nullptr, &fake.store);
  form.show();

  qobject_cast<QCheckBox*>(form.Field("QSLStatus/PaperQSLR"))->setChecked(false);
  qobject_cast<QCheckBox*>(form.Field("QSLStatus/LoTWQSLR"))->setChecked(true);
  qobject_cast<QCheckBox*>(form.Field("Lorvex/AutoSend"))->setChecked(true);

  Child<QCheckBox>(form, "UseNewCountryStatusBox")->setChecked(false);

  Child<QPushButton>(form, "NewBandStatusColorButton")->click();
  auto* colors = Child<QColorDialog>(form, "StatusColorDialog");
  ASSERT_NE(colors, nullptr);
  colors->setCurrentColor(QColor(1, 2, 3));
  colors->accept();
  EXPECT_EQ(Child<QLabel>(form, "NewBandStatusSample")->palette().color(QPalette::Window), QColor(1, 2, 3));

  Child<QPushButton>(form, "ErrorStatusFontButton")->click();
  auto* fonts = Child<QFontDialog>(form, "StatusFontDialog");
  ASSERT_NE(fonts, nullptr);
  QFont chosen = fonts->currentFont();
  chosen.setUnderline(true);
  chosen.setPointSize(15);
  fonts->setCurrentFont(chosen);
  fonts->accept();
  EXPECT_TRUE(Child<QLabel>(form, "ErrorStatusSample")->font().underline());

  form.accept();
  ASSERT_EQ(form.result(), QDialog::Accepted);
  EXPECT_FALSE(main.ReadBool("QSLStatus", "PaperQSLR", true));
  EXPECT_TRUE(main.ReadBool("QSLStatus", "LoTWQSLR", false));
  EXPECT_FALSE(main.ReadBool("QSLStatus", "eQSLR", true));
  EXPECT_TRUE(main.ReadBool("Lorvex", "AutoSend", false));
  EXPECT_TRUE(main.ReadBool("Lorvex", "ShowInfo", false));
  EXPECT_EQ(main.ReadString("ColorOfCountryStatus", "NewBandStatusColor", ""), "$00030201");

  TStatusLooks back;
  back.Read(main, TTvFont());
  EXPECT_FALSE(back[TStatusKind::NewCountry].use);
  EXPECT_TRUE(back[TStatusKind::NewBand].use);
  EXPECT_EQ(back[TStatusKind::NewBand].color, TTvColor::Rgb(1, 2, 3));
  EXPECT_TRUE(back[TStatusKind::Error].font.underline);
  EXPECT_EQ(back[TStatusKind::Error].font.size, 15);
  EXPECT_EQ(back[TStatusKind::NotCfmMode].color, TTvColor(8388736));  // untouched default

  // The dialog opens on what was written.
  TGeneralSetupForm again(&main, nullptr, &fake.store);
  EXPECT_FALSE(Child<QCheckBox>(again, "UseNewCountryStatusBox")->isChecked());
  EXPECT_EQ(again.Looks()[TStatusKind::NewBand].color, TTvColor::Rgb(1, 2, 3));
}

// Setup -> "Bands, modes and reports" opens the general setup on its band page; an edit of
// the tables there reaches the band and mode plan on OK and is dropped on Cancel.
TEST(GeneralSetupPages, BandModeAndReportTablesAreEditedInTheGeneralSetup) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  // No keyring on this bus: the dialog's password fields stay in memory.
  TScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + folder.File("no-such-bus"));
  TMainForm form;
  ASSERT_TRUE(form.Startup({}));
  form.show();
  TBandModeDataModule& plan = *form.BandMode();
  ASSERT_EQ(plan.DefaultReport("VARA"), "");

  // Runs `edit` on the general setup once it runs, opened from the menu item `item`. (The
  // dialog asks the keyring for the passwords while it is built, so it is waited for.)
  auto openSetup = [&form](const char* item, const std::function<void(TGeneralSetupForm&)>& edit) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<TGeneralSetupForm*>(QApplication::activeModalWidget());
      if (!dialog) return;
      poll.stop();
      seen = true;
      edit(*dialog);
      if (dialog->isVisible()) dialog->reject();  // a failed check above leaves it open
    });
    poll.start();
    form.findChild<QAction*>(item)->trigger();
    EXPECT_TRUE(seen) << item;
  };
  auto addReport = [](TBandModeSetupPages& pages) {
    pages.ReportPage()->Entry(0)->setText("VARA");
    pages.ReportPage()->Entry(1)->setText("579");
    EXPECT_TRUE(pages.ReportPage()->AddFromEntries());
  };

  openSetup("BandModeSetupMenu", [&](TGeneralSetupForm& dialog) {
    ASSERT_NE(dialog.BandModePages(), nullptr);
    EXPECT_EQ(dialog.Pages()->currentWidget(), dialog.BandModePages()->BandPage());
    QStringList tabs;
    for (int i = 0; i < dialog.Pages()->count(); ++i) tabs << dialog.Pages()->tabText(i);
    EXPECT_EQ(tabs.mid(tabs.size() - 3), QStringList({"Bands", "Modes", "Reports"}));
    EXPECT_TRUE(tabs.contains("General"));
    addReport(*dialog.BandModePages());
    dialog.reject();
  });
  EXPECT_FALSE(plan.ReportTable.Locate("ModeName", {"VARA"}));

  openSetup("GeneralSetupMenu", [&](TGeneralSetupForm& dialog) {
    EXPECT_EQ(dialog.Pages()->currentIndex(), 0);
    addReport(*dialog.BandModePages());
    dialog.BandModePages()->UseAdifBox()->setChecked(true);
    dialog.accept();
  });
  EXPECT_EQ(plan.DefaultReport("VARA"), "579");
  EXPECT_TRUE(plan.UseADIFFormat());
  EXPECT_TRUE(form.MainIni()->ReadBool("BandFormat", "UseADIFFormat", false));
  TBandModeDataModule reopened;
  ASSERT_TRUE(reopened.Open(folder.Path()));
  EXPECT_EQ(reopened.DefaultReport("VARA"), "579");
  form.close();
  form.Destroy();
}

}  // namespace
