// Start-up logic without windows: data folder seeding, the single-instance guard, the
// log file choice, named configurations and termination signals.
#include "common/DataFolder.h"
#include "settings/TvIniFile.h"
#include "app/AppFolders.h"
#include "app/GeneralSetup.h"
#include "app/SignalWatcher.h"
#include "app/SingleInstance.h"
#include "app/StartupChoices.h"
#include "app/ToolWindowTable.h"
#include "settings/LanguageFile.h"
#include "table/TableImage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>

namespace {

// Makes the parent folders first, so a file can be placed at any depth of the temporary trees.
void Write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteWholeFile(path, bytes);
}

TEST(AppSeeding, FirstRunCopiesSeedsButNeverOverAnExistingFile) {
  QTemporaryDir program, data;
  const QString p = program.path() + "/", d = data.path() + "/";
  Write(p + "Log/NewLog.tvk", "seed log");
  Write(p + "Log/notes.txt", "not a log");
  Write(p + "Awards/DXCC.awr", "award");
  Write(p + "DATA/Calls.dat", "calls");
  Write(p + "DATA/readme.txt", "not a table");
  Write(p + "Label/Card.tvx", "card");
  Write(p + "VoiceMacros/cq.wav", "wave");
  // A user who lost tovak.ini but still has a log of the same name.
  Write(d + "Log/NewLog.tvk", "my contacts");

  QString error;
  const QStringList copied = SeedDataFolder(d, p, &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // Every data subfolder is made, whether or not the program folder has seeds for it.
  for (const QString& sub : DataSubfolders()) EXPECT_TRUE(QFileInfo(d + sub).isDir()) << sub.toStdString();
  EXPECT_EQ(ReadWholeFile(d + "Log/NewLog.tvk"), "my contacts");
  EXPECT_EQ(ReadWholeFile(d + "Awards/DXCC.awr"), "award");
  EXPECT_EQ(ReadWholeFile(d + "DATA/Calls.dat"), "calls");
  EXPECT_EQ(ReadWholeFile(d + "Label/Card.tvx"), "card");
  EXPECT_EQ(ReadWholeFile(d + "VoiceMacros/cq.wav"), "wave");
  // Only files of the seeded kinds are copied: the .txt files beside the log and the tables are
  // left behind.
  EXPECT_FALSE(QFileInfo::exists(d + "Log/notes.txt"));
  EXPECT_FALSE(QFileInfo::exists(d + "DATA/readme.txt"));
  // Four copies in all: the award, the calls table, the label and the wave file. NewLog.tvk is not
  // counted because the data folder already held one, and its content is kept.
  EXPECT_EQ(copied.size(), 4);

  // Once tovak.ini exists nothing is copied, not even a seed that is new.
  Write(d + "tovak.ini", ";");
  Write(p + "Awards/WAZ.awr", "new award");
  QDir(d + "Label").removeRecursively();
  // With tovak.ini present the call copies nothing, so the new WAZ.awr is absent, yet the removed
  // Label folder comes back.
  EXPECT_TRUE(SeedDataFolder(d, p).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(d + "Awards/WAZ.awr"));
  EXPECT_TRUE(QFileInfo(d + "Label").isDir());  // the folders are still made
}

TEST(AppSeeding, ProgramFolderAsDataFolderIsLeftAlone) {
  QTemporaryDir program;
  const QString p = program.path() + "/";
  Write(p + "Log/NewLog.tvk", "seed");
  // The data path has a trailing slash and the program path has none, yet they are still taken as
  // one folder: nothing is copied and no subfolder is made.
  EXPECT_TRUE(SeedDataFolder(p, program.path(), nullptr).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(p + "Awards"));
}

TEST(AppSingleInstance, SecondGuardIsRefusedAndFlashesTheFirst) {
  QTemporaryDir dir;
  // A fresh name per run keeps this guard apart from any other instance on the machine.
  const QString name = "TovakTest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString lock = dir.filePath("guard.lock");
  TSingleInstance first(name, lock), second(name, lock);
  ASSERT_TRUE(first.Acquire());
  QSignalSpy received(&first, &TSingleInstance::MessageReceived);
  EXPECT_FALSE(second.Acquire());
  // The refused guard can still pass a message to the one holding the lock, which emits
  // MessageReceived.
  EXPECT_TRUE(second.SendToPrimary("MyMessageToFlash"));
  ASSERT_TRUE(received.wait(2000));
  EXPECT_EQ(received.at(0).at(0).toString(), "MyMessageToFlash");

  // When the first one ends, the next start runs.
  first.Release();
  // With the first guard released nothing listens, so sending fails within the 200 ms given, and
  // the lock can then be taken.
  EXPECT_FALSE(second.SendToPrimary("MyMessageToFlash", 200));
  EXPECT_TRUE(second.Acquire());
}

// A receiver that asks the user runs a modal event loop; the peer's disconnect is handled in
// it and deletes the connection. The guard must not touch that connection afterwards, and the
// second line of the same write must still arrive.
TEST(AppSingleInstance, AReceiverRunningAModalLoopOutlivesThePeer) {
  QTemporaryDir dir;
  const QString name = "TovakTest-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  TSingleInstance first(name, dir.filePath("guard.lock")), second(name, dir.filePath("guard.lock"));
  ASSERT_TRUE(first.Acquire());
  QStringList seen;
  // Only the first message runs the 300 ms modal loop, as a question box would; the second is just
  // recorded, so the wait below lasts at most 100 × 20 ms = 2 s for both.
  QObject::connect(&first, &TSingleInstance::MessageReceived, [&](const QString& message) {
    seen << message;
    if (seen.size() > 1) return;
    QEventLoop modal;  // what a question box does while it waits
    QTimer::singleShot(300, &modal, &QEventLoop::quit);
    modal.exec();
  });
  ASSERT_FALSE(second.Acquire());
  // One write carrying two lines, split on the newline and each delivered as its own
  // MessageReceived.
  ASSERT_TRUE(second.SendToPrimary("ReloadCTY_Message\nMyMessageToFlash"));
  for (int i = 0; i < 100 && seen.size() < 2; ++i) QTest::qWait(20);
  EXPECT_EQ(seen, (QStringList{"ReloadCTY_Message", "MyMessageToFlash"}));
}

TEST(AppSingleInstance, OneGuardPerDataFolder) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a"), b = dir.filePath("b");
  ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
  // A symbolic link to a, so the check shows the key follows the resolved folder rather than the
  // spelling of its path.
  ASSERT_TRUE(QFile::link(a, dir.filePath("link")));
  // The same folder however it is reached has one key; another folder has another.
  EXPECT_EQ(TSingleInstance::NameFor(a), TSingleInstance::NameFor(a + "/./"));
  EXPECT_EQ(TSingleInstance::NameFor(a), TSingleInstance::NameFor(dir.filePath("link")));
  EXPECT_NE(TSingleInstance::NameFor(a), TSingleInstance::NameFor(b));
  EXPECT_NE(TSingleInstance::LockPathFor(a), TSingleInstance::LockPathFor(b));

  TSingleInstance first(TSingleInstance::NameFor(a), TSingleInstance::LockPathFor(a));
  TSingleInstance again(TSingleInstance::NameFor(dir.filePath("link")), TSingleInstance::LockPathFor(dir.filePath("link")));
  TSingleInstance other(TSingleInstance::NameFor(b), TSingleInstance::LockPathFor(b));
  ASSERT_TRUE(first.Acquire());
  // Reaching the same folder through the link is refused, while the other folder's guard is free.
  EXPECT_FALSE(again.Acquire());
  EXPECT_TRUE(other.Acquire());
}

TEST(AppDataFiles, EveryFileMadeInTheDataFolderIsForItsOwnerOnly) {
  TTestDataFolder folder;
  // With a umask of 022 a plain file would come out as 0644, so the 0600 checked below is set by
  // the code itself; the old mask is restored before the scan.
  const mode_t before = ::umask(022);
  Write(folder.File("program/Log/Seed.tvk"), "x");
  SeedDataFolder(folder.Path(), folder.File("program/"));
  // Creates Configs/SelectLogType.ftv, one of the files listed at the end.
  TTvIniFile::SetFlag(folder.File("Configs/"), "SelectLogType", true);
  ASSERT_TRUE(CreateConfig(false, "Field day", folder.Path()));
  ASSERT_TRUE(CopyConfig(true, "Default", "Copy", folder.Path()));
  {
    TTvIniFile ini(folder.File("tovak.ini"));
    ini.WriteString("MainSetup", "Call", "N0CALL");
    // A settings file that would hold nothing is not made at all.
    TTvIniFile empty(folder.File("CWMachine.ini"));
  }
  // The keyer file opened without a write leaves nothing on disk once its scope ends.
  EXPECT_FALSE(QFileInfo::exists(folder.File("CWMachine.ini")));
  QString error;
  // Writes a log image straight to Log/Some.tvk.
  ASSERT_TRUE(SaveImageToFile("image", folder.File("Log/Some.tvk"), false, &error)) << error.toStdString();
  ::umask(before);

  QStringList files;
  QDirIterator it(folder.Path(), QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    // The program subtree holds seeds written by this test, not by the code under test, so its
    // files are skipped.
    if (path.contains("/program/")) continue;
    // Keeps the path relative to the data folder, as in the expected list.
    files << path.mid(folder.Path().size());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << path.toStdString();
  }
  files.sort();
  // Seed.tvk is the one seed copied; each of the two configurations brings an .ini and an .in2;
  // CWMachine.ini is absent.
  EXPECT_EQ(files, QStringList({"Configs/Contest/Copy.in2", "Configs/Contest/Copy.ini", "Configs/General/Field day.in2",
                                "Configs/General/Field day.ini", "Configs/SelectLogType.ftv", "Log/Seed.tvk",
                                "Log/Some.tvk", "tovak.ini"}));
}

TEST(AppStartupChoices, LogFileFromParameterOrSettings) {
  TTestDataFolder folder;
  const QString d = folder.Path();
  Write(d + "Log/Moved.tvk", "x");
  Write(d + "elsewhere/Here.tvk", "x");
  struct Case {
    QStringList parameters;
    QString configured;
    QString expected;
  } cases[] = {
      {{}, "  " + d + "elsewhere/Here.tvk ", d + "elsewhere/Here.tvk"},
      {{"/debug"}, d + "elsewhere/Here.tvk", d + "elsewhere/Here.tvk"},
      {{" " + d + "elsewhere/Here.tvk "}, "ignored.tvk", d + "elsewhere/Here.tvk"},
      // Only the exact "/debug" switches the debug log on; anything else is a log path.
      {{"/DEBUG"}, "ignored.tvk", "/DEBUG"},
      // A log moved from another installation is found by its file name in Log/.
      {{}, "C:\\Old\\Tovak\\Log\\Moved.tvk", d + "Log/Moved.tvk"},
      {{}, "/gone/NewLog.tvk", "/gone/NewLog.tvk"},
  };
  // A parameter wins over the stored path and both are trimmed. A lone /debug is not a path. A
  // missing Windows path is replaced by the file of the same name in Log/ when one exists there;
  // /gone/NewLog.tvk has no match there and is kept as given.
  for (const Case& c : cases)
    EXPECT_EQ(ChooseLogFile(c.parameters, c.configured, d), c.expected) << c.configured.toStdString();
  // The switch is matched exactly, case included.
  EXPECT_TRUE(IsDebugParameter({"/debug"}));
  EXPECT_FALSE(IsDebugParameter({"/Debug"}));
}

TEST(AppStartupChoices, FirstStartLeadsThroughStationAndChooserOnce) {
  TTestDataFolder folder;
  const QString d = folder.Path();
  // A folder with no tovak.ini is a first start and gets the whole guide.
  TStartPlan plan = PlanStart(d, false);
  EXPECT_TRUE(plan.firstStart && plan.welcome && plan.stationSetup && plan.chooser);
  // A main window embedded without the guide starts straight away.
  plan = PlanStart(d, false, false);
  EXPECT_TRUE(plan.firstStart);
  EXPECT_FALSE(plan.welcome || plan.stationSetup || plan.chooser);

  // Once tovak.ini exists with a call, a plain start shows nothing extra.
  Write(d + "tovak.ini", "[MainSetup]\r\nCall=N0CALL\r\n");
  plan = PlanStart(d, false);
  EXPECT_FALSE(plan.firstStart || plan.welcome || plan.stationSetup || plan.chooser);
  // Later starts show the chooser only while asked to, and on every reload.
  EXPECT_TRUE(PlanStart(d, true).chooser);
  // Setting the SelectLogType flag asks for the chooser on later plain starts, without the welcome
  // or the station setup.
  ASSERT_TRUE(TTvIniFile::SetFlag(d + "Configs/", "SelectLogType", true));
  plan = PlanStart(d, false);
  EXPECT_TRUE(plan.chooser);
  EXPECT_FALSE(plan.welcome || plan.stationSetup);
}

TEST(AppStartupChoices, OnlyALogThatWasNamedAndIsGoneIsWarnedAbout) {
  TTestDataFolder folder;
  const QString d = folder.Path();
  Write(d + "Log/Kept.tvk", "x");
  struct Case {
    QStringList parameters;
    QString stored;
    QString path;
    bool exists, warn;
  } cases[] = {
      // The first start: nothing stored, the default log is made quietly.
      {{}, "", d + "Log/NewLog.tvk", false, false},
      {{"/debug"}, "  ", d + "Log/NewLog.tvk", false, false},
      {{}, d + "Log/Kept.tvk", d + "Log/Kept.tvk", true, false},
      // A log that disappeared since the last run, or a path given that does not exist.
      {{}, d + "Log/Gone.tvk", d + "Log/Gone.tvk", false, true},
      {{d + "Log/Missing.tvk"}, "", d + "Log/Missing.tvk", false, true},
      // The folder of logs is not a log.
      {{}, d + "Log", d + "Log", false, true},
  };
  // An empty or blank stored path falls back to Log/NewLog.tvk without a warning, and the /debug
  // switch is not a name. A warning comes only for a path that was named, by parameter or setting,
  // and is not an existing file.
  for (const Case& c : cases) {
    const TStartupLog log = ChooseStartupLog(c.parameters, c.stored, d);
    EXPECT_EQ(log.path, c.path) << c.stored.toStdString();
    EXPECT_EQ(log.exists, c.exists) << c.stored.toStdString();
    EXPECT_EQ(log.warnMissing, c.warn) << c.stored.toStdString();
  }
}

TEST(AppStartupChoices, NamedConfigurations) {
  TTestDataFolder folder;
  const QString d = folder.Path();
  // The contest Default maps to the _Contest files beside tovak.ini rather than to files under
  // Configs/.
  const TConfigFiles def = ConfigFilesFor(true, "Default", d);
  EXPECT_EQ(def.main, d + "tovak_Contest.ini");
  EXPECT_EQ(def.view, d + "tovak_view_Contest.ini");
  EXPECT_EQ(def.keyer, d + "CWMachine_Contest.ini");

  ASSERT_TRUE(CreateConfig(false, "Field day", d));
  // A new configuration starts as two files holding only a lone ';' line.
  EXPECT_EQ(ReadWholeFile(d + "Configs/General/Field day.ini"), ";\r\n");
  EXPECT_EQ(ReadWholeFile(d + "Configs/General/Field day.in2"), ";\r\n");
  EXPECT_FALSE(CreateConfig(false, "Field day", d));  // never over an existing one
  EXPECT_EQ(ConfigFilesFor(false, "Field day", d).view, d + "Configs/General/Field day.in2");

  Write(d + "tovak.ini", "[MainSetup]\r\nOperator=N0CALL\r\n");
  // Copying Default takes the content of tovak.ini as it stands.
  ASSERT_TRUE(CopyConfig(false, "Default", "Portable", d));
  EXPECT_EQ(ReadWholeFile(d + "Configs/General/Portable.ini"), "[MainSetup]\r\nOperator=N0CALL\r\n");
  EXPECT_EQ(ListConfigs(false, d), QStringList({"Field day", "Portable"}));
  // Contest configurations are listed apart, so the contest list stays empty.
  EXPECT_TRUE(ListConfigs(true, d).isEmpty());

  // Default cannot be deleted, and its file is kept.
  EXPECT_FALSE(DeleteConfig(false, "Default", d));
  EXPECT_TRUE(QFileInfo::exists(d + "tovak.ini"));
  ASSERT_TRUE(DeleteConfig(false, "Portable", d));
  EXPECT_EQ(ListConfigs(false, d), QStringList({"Field day"}));

  // A name is a file name inside Configs/, never a way out of it.
  for (const char* bad : {"", "Default", "../tovak", "a/b", "a\\b", ".hidden", " padded"})
    EXPECT_FALSE(CreateConfig(false, bad, d)) << bad;
  // With ../tovak a General configuration would resolve to Configs/tovak.ini; that file must not
  // exist.
  EXPECT_FALSE(QFileInfo::exists(d + "Configs/tovak.ini"));
}

TEST(AppLanguages, EnglishFileCorrectsTheSpellingOfTheFixedTexts) {
  TLanguageFile english;
  ASSERT_TRUE(english.Load(ProgramPath(QString("Language/") + kDefaultLanguageFile)));
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"&Utilites", "Utilities"},
      {"Sinchronize sent eQSL", "Synchronize sent eQSL"},
      {"Compas window", "Compass window"},
      {"Show filtred QSO", "Show filtered QSO"},
      {"CW padle", "CW paddle"},
      {"Mhz", "MHz"},
      {"Khz", "kHz"},
      {"Welcom to Tovak!", "Welcome to Tovak!"},
      {"Not standart callsign", "Not standard callsign"},
      {"Making statistic: 12.5%", "Making statistics: 12.5%"},
      // Correct texts stay as they are.
      {"Log window", "Log window"},
      {"Hz", "Hz"},
  };
  // Translate maps each built-in text to what the file shows, and the correct texts come back
  // unchanged.
  for (const auto& c : cases) EXPECT_EQ(english.Translate(c.text), QString::fromUtf8(c.shown)) << c.text;
  // A new installation uses it; the General setup offers both languages.
  TTestDataFolder folder;
  TTvIniFile fresh(folder.File("tovak.ini"), false);
  // A settings file that holds nothing still yields the default language.
  EXPECT_EQ(ReadGeneralSetup(fresh).value("Language/Language"), kDefaultLanguageFile);
  ASSERT_TRUE(LoadCurrentLanguage(fresh));
  EXPECT_EQ(TranslateMessage("Show filtred QSO"), "Show filtered QSO");
  // Clears the global language so later tests see untranslated texts.
  SetCurrentLanguage(nullptr);
  const QStringList files = QDir(ProgramPath("Language")).entryList({"*.lng"}, QDir::Files);
  EXPECT_TRUE(files.contains("English.lng") && files.contains("Russian.lng")) << files.join(",").toStdString();
}

TEST(AppLanguages, RussianFileCoversTheMainWindowAndGeneralSetup) {
  TLanguageFile russian;
  ASSERT_TRUE(russian.Load(ProgramPath("Language/Russian.lng")));
  QStringList missing;
  // Names of services, keys and signals read the same in Russian.
  const QStringList same = {"QRZ.com", "LoTW", "eQSL", "LoTW / eQSL", "Lorvex Online", "Print Screen",
                            "Scroll Lock", "Pause", "QTH", "QSO", "CW", "DXCC", "WSJT-X / JTDX"};
  // A text counts as missing when the Russian file gives it back as it is, trimmed and with its
  // '&' accelerator removed; blank texts and the names in same are skipped.
  auto check = [&](const QString& text) {
    if (text.trimmed().isEmpty() || same.contains(text)) return;
    if (russian.Translate(text) == text.trimmed().remove('&')) missing << text;
  };
  // Checks the Windows menu captions, the tool-button texts, and the labels, pages and groups of
  // the General setup.
  for (const TToolWindowRow* row : WindowsMenuRows(false)) check(WindowsMenuCaption(*row, false));
  for (const TToolWindowRow& row : ToolWindowTable())
    if (row.button.text) check(QString::fromUtf8(row.button.text));
  for (const TSetupKey& k : GeneralSetupKeys()) {
    if (QString(k.label).startsWith("Num ")) continue;  // key names
    check(k.label);
    check(k.page);
    check(k.group);
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(" | ").toStdString();
  EXPECT_EQ(russian.Translate("&File"), QString::fromUtf8("Файл"));
}

TEST(AppSignals, TerminationSignalArrivesOnTheEventLoop) {
  TSignalWatcher watcher;
  QSignalSpy spy(&watcher, &TSignalWatcher::Signalled);
  ::raise(SIGTERM);
  // raise delivers SIGTERM to this process; the watcher passes it on as a Qt signal, which the spy
  // sees while waiting up to 2 s on the event loop.
  ASSERT_TRUE(spy.wait(2000));
  EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
}

}  // namespace

namespace {

TEST(AppGeneralSetup, ChecksBeforeWritingAndRoundTrips) {
  TTestDataFolder folder;
  TMessageRecorder recorder;
  TTvIniFile main(folder.File("tovak.ini"), false);
  // Defaults read from an empty tovak.ini in the test folder.
  TSetupValues values = ReadGeneralSetup(main);
  EXPECT_EQ(values.value("MainSetup/CheckNewVersion"), "False");  // no version check here
  EXPECT_EQ(values.value("BackupSetup/TimeofBackup"), "5");
  EXPECT_EQ(values.value("LabelSetup/QSLForm"), folder.Path() + "Label/QSL_form.tvx");
  EXPECT_EQ(values.value("CallBook/QRZPath"), folder.Path() + "CALLBK");  // a folder of this system

  struct Case {
    const char* key;
    const char* value;
    const char* message;
  } bad[] = {
      {"TimeSetup/UTC", "two", "Wrong different from UTC value!"},
      {"MainSetup/LatitudeGr", "91", "Error in home Latitude!"},
      {"MainSetup/LongitudeMin", "60", "Error in home Longitude!"},
  };
  for (const Case& c : bad) {
    // Each bad value is tried on a copy of the defaults with a call set, so that only the bad
    // field can fail.
    TSetupValues v = values;
    v.insert(c.key, c.value);
    v.insert("MainSetup/Call", "N0CALL");
    EXPECT_FALSE(WriteGeneralSetup(main, v)) << c.key;
    ASSERT_FALSE(recorder.Messages().empty());
    // The last message reported names the check that refused the write.
    EXPECT_EQ(recorder.Messages().back().text, c.message);
    EXPECT_EQ(main.ReadString("MainSetup", "Call", "unset"), "unset");  // nothing written
  }

  values.insert("MainSetup/Call", "N0CALL");
  // A comma decimal separator in the offset is still stored as the number -3.5.
  values.insert("TimeSetup/UTC", "-3,5");
  values.insert("MainSetup/StickyWindows", "True");
  values.insert("MainSetup/DecimalSeparator", ",");
  ASSERT_TRUE(WriteGeneralSetup(main, values));
  EXPECT_EQ(main.ReadFloat("TimeSetup", "UTC", 0), -3.5);
  // Reading back gives the same text values for the written keys and for the untouched defaults.
  const TSetupValues back = ReadGeneralSetup(main);
  for (const char* key : {"MainSetup/Call", "MainSetup/StickyWindows", "MainSetup/DecimalSeparator",
                          "BackupSetup/TimeofBackup", "LabelSetup/QSLForm"})
    EXPECT_EQ(back.value(key), values.value(key)) << key;
}

}  // namespace
