// The import and export windows driven on the offscreen platform against a real log.
#include "log/LogCopies.h"
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "exchange/ui/AdifExchangeRun.h"
#include "exchange/ui/ConvertFromForm.h"
#include "exchange/ui/ExchangeWindows.h"
#include "log/DataMod.h"
#include "qso/BandModeData.h"
#include "settings/StationProfile.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"
#include "ExchangeLogFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

template <class T>
T* Child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// Runs `step` on the import window once it is open modally.
void WhenImportWindowOpens(std::function<void(TConvertFromForm&)> step) {
  QTimer::singleShot(0, [step = std::move(step)] {
    auto* form = qobject_cast<TConvertFromForm*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    step(*form);
  });
}

// Runs `step` on the first visible top-level window of type T once the event loop turns.
template <class T>
void WhenWindowShows(std::function<void(T&)> step) {
  QTimer::singleShot(0, [step = std::move(step)] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return step(*t);
    ADD_FAILURE() << "window not shown";
  });
}

class ExchangeWindowsTest : public TExchangeLogFixture {
 protected:
  TMessageRecorder messages_;
};

const QByteArray kTwoGoodOneBad =
    "header <EOH>\n"
    "<CALL:6>DL1ABC <QSO_DATE:8>20240301 <TIME_ON:4>1000 <BAND:3>20m <MODE:2>CW <EOR>\n"
    "<CALL:5>JA1XY <QSO_DATE:8>20240302 <TIME_ON:6>235959 <BAND:3>15m <MODE:3>SSB <EOR>\n"
    "<CALL:5>W1AW  <QSO_DATE:7>2024030 <TIME_ON:4>1200 <BAND:3>40m <MODE:2>CW <EOR>\n";

// "Go!" reads the file into the log and closes the window; the counters run on over the
// files of one run, the check boxes are written back and each file ends with its totals.
TEST_F(ExchangeWindowsTest, ImportWindowReadsEachFileOnGoAndReportsRunningTotals) {
  const QString first = WriteAdif(kTwoGoodOneBad);
  const QString second =
      WriteAdif("<CALL:5>OK1XY <QSO_DATE:8>20240303 <TIME_ON:4>0800 <BAND:3>80m <MODE:2>CW <EOR>\n");
  WhenImportWindowOpens([&](TConvertFromForm& form) {
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Convert from:"))) << form.windowTitle().toStdString();
    EXPECT_EQ(Child<QPushButton>(&form, "CancelButton")->text(), "Cancel");
    Child<QCheckBox>(&form, "CheckDupesBox")->setChecked(true);
    Child<QPushButton>(&form, "GoButton")->click();
    // Posted after the read, so it runs when the window opens on the second file.
    WhenImportWindowOpens([second](TConvertFromForm& again) {
      EXPECT_EQ(again.CurrentFile(), second);
      EXPECT_TRUE(Child<QPushButton>(&again, "GoButton")->isEnabled());
      EXPECT_TRUE(Child<QCheckBox>(&again, "CheckDupesBox")->isChecked());
      Child<QPushButton>(&again, "GoButton")->click();
    });
  });
  const TImportRunResult run = ImportFiles(ImportEnv(), main_, {first, second});

  EXPECT_EQ(run.lastResult, ConvertOk);
  EXPECT_EQ(Log().RecordCount(), 3);
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Total records : 3\r\nConvert records :2\r\nAdded records :2\r\nMerged records :0\r\nBad records :1");
  EXPECT_EQ(messages_.Messages()[0].caption, "Convert from file " + first);
  EXPECT_EQ(messages_.Messages()[1].text,
            "Total records : 4\r\nConvert records :3\r\nAdded records :3\r\nMerged records :0\r\nBad records :1");
  EXPECT_EQ(messages_.Messages()[1].caption, "Convert from file " + second);
  EXPECT_TRUE(main_.ReadBool("MainSetup", "DoubleCheck", false));
  EXPECT_FALSE(main_.ReadBool("MainSetup", "ShowNewCountry", true));
  EXPECT_FALSE(Dm().LogSuspended());
}

// With "Show new country" the window stays open after the read with "Close", showing the
// counters and the new countries; a contest name given in the window goes into the records.
TEST_F(ExchangeWindowsTest, ShowNewCountryKeepsWindowOpenWithCountersAndList) {
  main_.WriteBool("MainSetup", "ShowNewCountry", true);
  const QString path = WriteAdif(kTwoGoodOneBad);
  const QString listFile = folder_.File("new.log");
  WhenImportWindowOpens([&](TConvertFromForm& form) {
    EXPECT_TRUE(Child<QCheckBox>(&form, "ShowNewCountryBox")->isChecked());
    EXPECT_TRUE(Child<QListWidget>(&form, "NewCountryList")->isVisible());
    Child<QCheckBox>(&form, "ContestLogBox")->setChecked(true);
    Child<QLineEdit>(&form, "ContestNameEdit")->setText("TEST-CONTEST");
    Child<QPushButton>(&form, "GoButton")->click();

    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(Child<QPushButton>(&form, "CancelButton")->text(), "Close");
    EXPECT_FALSE(Child<QPushButton>(&form, "GoButton")->isEnabled());
    EXPECT_EQ(Child<QLabel>(&form, "TotalLabel")->text(), "3");
    EXPECT_EQ(Child<QLabel>(&form, "ConvertLabel")->text(), "2");
    EXPECT_EQ(Child<QLabel>(&form, "ErrorLabel")->text(), "1");
    const QStringList lines = form.NewCountries();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith('<') && lines[0].contains("DL1ABC")) << lines[0].toStdString();
    EXPECT_TRUE(form.SaveNewCountries(listFile));
    Child<QPushButton>(&form, "CancelButton")->click();
  });
  const TImportRunResult run = ImportFiles(ImportEnv(), main_, {path});

  EXPECT_EQ(run.lastResult, ConvertOk);
  EXPECT_EQ(ReadWholeFile(listFile), (run.newCountries.join("\r\n") + "\r\n").toUtf8());
  ASSERT_TRUE(Log().Locate("Call", {"JA1XY"}));
  EXPECT_EQ(Log().FieldByName("ContestName")->AsString(), "TEST-CONTEST");
}

// Abort during the read stops it before the next block and is the window's result; Cancel
// before "Go!" reads nothing. Both still report the counters.
TEST_F(ExchangeWindowsTest, AbortAndCancelLeaveTheFileUnread) {
  const QString path = WriteAdif(kTwoGoodOneBad);
  WhenImportWindowOpens([](TConvertFromForm& form) {
    // Pressed while the read runs: the click arrives when the read lets the loop turn.
    QTimer::singleShot(0, &form, [&form] {
      EXPECT_EQ(Child<QPushButton>(&form, "CancelButton")->text(), "Abort");
      EXPECT_FALSE(Child<QCheckBox>(&form, "CheckDupesBox")->isEnabled());
      Child<QPushButton>(&form, "CancelButton")->click();
    });
    Child<QPushButton>(&form, "GoButton")->click();
  });
  TImportRunResult run = ImportFiles(ImportEnv(), main_, {path});
  EXPECT_EQ(run.lastResult, ConvertAbort);
  EXPECT_TRUE(run.anyRead);
  EXPECT_EQ(Log().RecordCount(), 0);

  WhenImportWindowOpens([](TConvertFromForm& form) { Child<QPushButton>(&form, "CancelButton")->click(); });
  run = ImportFiles(ImportEnv(), main_, {path});
  EXPECT_EQ(run.lastResult, ConvertCancel);
  EXPECT_FALSE(run.anyRead);
  EXPECT_EQ(Log().RecordCount(), 0);
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_EQ(messages_.Messages()[1].text,
            "Total records : 0\r\nConvert records :0\r\nAdded records :0\r\nMerged records :0\r\nBad records :0");
  EXPECT_FALSE(Dm().LogSuspended());
}

// The message after a file says how many records were added and how many merged into a
// contact the log had; a confirmation report is offered to the caller first, and one the
// caller takes is not imported (no window, no message), while a log file is never offered.
TEST_F(ExchangeWindowsTest, ImportSaysAddedAndMergedAndOffersConfirmationReports) {
  Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:00"}, {"Freq", "14.025"}, {"Mode", "CW"}});
  const QString report = WriteAdif(
      "ARRL Logbook of the World Status Report\n<PROGRAMID:4>LoTW\n<eoh>\n"
      "<CALL:5>G4AAA <QSO_DATE:8>20240303 <TIME_ON:4>1200 <BAND:3>20M <MODE:2>CW <QSL_RCVD:1>Y <EOR>\n");
  const QString plain = WriteAdif(kTwoGoodOneBad);
  std::vector<std::pair<QString, TConfirmationService>> offered;
  // "Go!" with "Check dupes" on every import window that opens, noting its file.
  QStringList opened;
  QTimer go;
  go.setInterval(10);
  QObject::connect(&go, &QTimer::timeout, [&] {
    auto* form = qobject_cast<TConvertFromForm*>(QApplication::activeModalWidget());
    if (!form || !Child<QPushButton>(form, "GoButton")->isEnabled()) return;
    opened << form->CurrentFile();
    Child<QCheckBox>(form, "CheckDupesBox")->setChecked(true);
    Child<QPushButton>(form, "GoButton")->click();
  });
  go.start();
  const TImportRunResult run = ImportFiles(ImportEnv(), main_, {report, plain}, nullptr, {},
                                           [&](const QString& path, TConfirmationService service) {
                                             offered.emplace_back(path, service);
                                             return true;
                                           });
  go.stop();
  EXPECT_EQ(opened, QStringList{plain});
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].first, report);
  EXPECT_EQ(offered[0].second, TConfirmationService::LoTW);
  EXPECT_FALSE(Log().Locate("Call", {"G4AAA"}));
  EXPECT_EQ(Log().RecordCount(), 2);
  EXPECT_EQ(run.counters.added, 1);
  EXPECT_EQ(run.counters.merged, 1);
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text,
            "Total records : 3\r\nConvert records :2\r\nAdded records :1\r\nMerged records :1\r\nBad records :1");
  // The log as it was before the import is kept in a copy of its own.
  const QStringList copies = LogCopies(Dm().LogPath());
  ASSERT_EQ(copies.size(), 1);
  EXPECT_TRUE(ReadWholeFile(copies[0]).contains("DL1ABC"));
}

TEST_F(ExchangeWindowsTest, ContestNameIsEnabledAndTakenOnlyWhileContestLogIsChecked) {
  TConvertFromForm form(main_);
  form.Prepare(folder_.File("x.adi"));
  auto* contest = Child<QCheckBox>(&form, "ContestLogBox");
  auto* name = Child<QLineEdit>(&form, "ContestNameEdit");
  EXPECT_FALSE(contest->isChecked());
  EXPECT_FALSE(name->isEnabled());
  EXPECT_EQ(name->text(), "Contest Name");
  EXPECT_TRUE(form.Options().contestName.isEmpty());
  contest->setChecked(true);
  EXPECT_TRUE(name->isEnabled());
  EXPECT_EQ(form.Options().contestName, "Contest Name");
  contest->setChecked(false);
  EXPECT_FALSE(name->isEnabled());
  EXPECT_TRUE(form.Options().contestName.isEmpty());
}

TEST_F(ExchangeWindowsTest, CaptionIsShortenedFromTheLeft) {
  const QFontMetrics fm(QApplication::font());
  const QString prefix = "Convert from:";
  const QString path = "/home/op/very/long/folder/name/with/many/parts/contest-2024.adi";
  EXPECT_EQ(ShortenCaptionLeft(prefix, path, fm, 10000), prefix + path);
  const int width = fm.horizontalAdvance(prefix + "..contest-2024.adi");
  const QString shortened = ShortenCaptionLeft(prefix, path, fm, width);
  EXPECT_EQ(shortened, prefix + "..contest-2024.adi");
  // Nothing fits: one character of the path stays.
  EXPECT_EQ(ShortenCaptionLeft(prefix, path, fm, 1), prefix + "..i");
}

// The options window's choices, set as the operator sets them, become the export options.
TEST_F(ExchangeWindowsTest, OptionsWindowGivesTheExportOptions) {
  TConvertToOptionsForm form;
  form.show();
  auto* all = Child<QCheckBox>(&form, "AllOperatorsBox");
  auto* edit = Child<QLineEdit>(&form, "OperatorEdit");
  auto* list = Child<QListWidget>(&form, "OperatorList");
  auto* stamp = Child<QCheckBox>(&form, "UseTimeStampBox");
  auto* from = Child<QDateEdit>(&form, "FromDate");
  auto* to = Child<QDateEdit>(&form, "ToDate");

  TExportOptions o = form.Options();
  EXPECT_TRUE(o.allOperators);
  EXPECT_FALSE(o.onlySelected);
  EXPECT_FALSE(o.useTimeStamp);
  EXPECT_EQ(o.from, QDate::currentDate());
  EXPECT_EQ(o.to, QDate::currentDate());
  EXPECT_EQ(from->displayFormat(), "dd.MM.yyyy");
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(from->isEnabled());

  all->setChecked(false);
  ASSERT_TRUE(edit->isEnabled());
  for (const char* call : {"dl1abc", "ok1xy", "DL1ABC"}) {
    QTest::keyClicks(edit, call);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  EXPECT_TRUE(form.isVisible()) << "Enter must not close the window";
  ASSERT_EQ(list->count(), 2);
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Delete);
  Child<QCheckBox>(&form, "OnlySelectedBox")->setChecked(true);
  stamp->setChecked(true);
  EXPECT_TRUE(from->isEnabled());
  from->setDate(QDate(2024, 1, 1));
  to->setDate(QDate(2024, 3, 31));

  o = form.Options();
  EXPECT_FALSE(o.allOperators);
  EXPECT_EQ(o.operators, QStringList{"OK1XY"});
  EXPECT_TRUE(o.onlySelected);
  EXPECT_TRUE(o.useTimeStamp);
  EXPECT_EQ(o.from, QDate(2024, 1, 1));
  EXPECT_EQ(o.to, QDate(2024, 3, 31));
}

// The export window shows the log's total before the walk, writes the rows that pass the
// options, and ends with the totals.
TEST_F(ExchangeWindowsTest, ExportWindowWritesTheFileAndReportsTheCounts) {
  Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:00"}, {"Freq", "14.025"}, {"Mode", "CW"},
       {"Operator", "OK1XY"}});
  Add({{"Call", "JA1XY"}, {"DateQSO", "2024-03-02"}, {"TimeQSO", "11:00:00"}, {"Freq", "21.200"}, {"Mode", "SSB"},
       {"Operator", "DL2ZZ"}});
  Add({{"Call", "W1AW"}, {"DateQSO", "2024-03-03"}, {"TimeQSO", "12:00:00"}, {"Freq", "7.010"}, {"Mode", "CW"}});
  TExportOptions options;
  options.allOperators = false;
  options.operators = {"ok1xy"};
  const QString path = folder_.File("out.adi");
  WhenWindowShows<TConvertToForm>([&](TConvertToForm& form) {
    EXPECT_EQ(Child<QLabel>(&form, "TotalLabel")->text(), "3");
    EXPECT_TRUE(form.windowTitle().startsWith("Convert to "));
  });
  TExportCounters counters;
  EXPECT_TRUE(RunExport(ExportEnv(), path, options, nullptr, &counters));
  EXPECT_EQ(counters.total, 3);
  EXPECT_EQ(counters.converted, 1);
  const QByteArray written = ReadWholeFile(path);
  EXPECT_TRUE(written.contains("<CALL:6>DL1ABC"));
  EXPECT_FALSE(written.contains("JA1XY"));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].text, "Total records: 3\r\nConvert records: 1");
  EXPECT_EQ(messages_.Messages()[0].caption, "Convert to file " + path);
  EXPECT_FALSE(Dm().LogSuspended());

  // The export for printing writes the same and says nothing: the preview follows.
  WhenWindowShows<TConvertToForm>([](TConvertToForm&) {});
  EXPECT_TRUE(RunExport(ExportEnv(), folder_.File("print.adi"), options, nullptr, &counters, TExportTotals::Quiet));
  EXPECT_EQ(counters.converted, 1);
  EXPECT_EQ(messages_.Messages().size(), 1u);
}

TEST_F(ExchangeWindowsTest, ExportAbortStopsTheWalkAndAnUnwritableFileIsReported) {
  for (const char* call : {"DL1ABC", "JA1XY", "W1AW"})
    Add({{"Call", call}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:00"}, {"Freq", "14.025"}, {"Mode", "CW"}});
  WhenWindowShows<TConvertToForm>(
      [](TConvertToForm& form) { Child<QPushButton>(&form, "AbortButton")->click(); });
  TExportCounters counters;
  EXPECT_FALSE(RunExport(ExportEnv(), folder_.File("aborted.adi"), {}, nullptr, &counters));
  EXPECT_EQ(counters.current, 1);

  EXPECT_FALSE(RunExport(ExportEnv(), folder_.File("no/such/folder/out.adi"), {}, nullptr, &counters));
  ASSERT_EQ(messages_.Messages().size(), 2u);
  EXPECT_TRUE(messages_.Messages()[1].text.startsWith("Error open file!"));
  EXPECT_EQ(messages_.Messages()[1].caption, "Error");
}

// The whole export: options window, target chosen after OK, file written; Cancel in the
// options window asks for no file.
TEST_F(ExchangeWindowsTest, ExportLogAsksForTheFileOnlyAfterOk) {
  Add({{"Call", "DL1ABC"}, {"DateQSO", "2024-03-01"}, {"TimeQSO", "10:00:00"}, {"Freq", "14.025"}, {"Mode", "CW"},
       {"SelectField", "True"}});
  Add({{"Call", "JA1XY"}, {"DateQSO", "2024-03-02"}, {"TimeQSO", "11:00:00"}, {"Freq", "21.200"}, {"Mode", "SSB"}});
  const QString path = folder_.File("chosen.adi");
  int asked = 0;
  auto choose = [&] {
    ++asked;
    return path;
  };
  auto options = [](bool ok) {
    QTimer::singleShot(0, [ok] {
      auto* form = qobject_cast<TConvertToOptionsForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      Child<QCheckBox>(form, "OnlySelectedBox")->setChecked(true);
      Child<QPushButton>(form, ok ? "OkButton" : "CancelButton")->click();
    });
  };
  options(false);
  EXPECT_FALSE(ExportLog(ExportEnv(), choose));
  EXPECT_EQ(asked, 0);
  options(true);
  EXPECT_TRUE(ExportLog(ExportEnv(), choose));
  EXPECT_EQ(asked, 1);
  const QByteArray written = ReadWholeFile(path);
  EXPECT_TRUE(written.contains("<CALL:6>DL1ABC"));
  EXPECT_FALSE(written.contains("JA1XY"));
}

}  // namespace
