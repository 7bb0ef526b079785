// The editor's windows offscreen: loading into the grid, the keys, the record window,
// synchronising, the help window, closing with unsaved changes, and the reload notice a
// listening Tovak gets when the window goes.
#include "app/SingleInstance.h"
#include "callsign/CountryList.h"
#include "common/DataFolder.h"
#include "countrylist_editor/CountryTable.h"
#include "countrylist_editor/ui/EditRecordForm.h"
#include "countrylist_editor/ui/HelpForm.h"
#include "countrylist_editor/ui/MainForm.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using ostrel::TEditRecordForm;
using ostrel::TMainForm;

QString Fixture() { return TestSourcePath(QStringLiteral("countrylist_editor/fixtures/editor.dat")); }

struct TOstrelWindow : ::testing::Test {
  TTestDataFolder data;
  TMessageRecorder messages;
  std::unique_ptr<TMainForm> form;
  QStringList asked;
  int saveAnswer = 0;

  void Open() {
    form = std::make_unique<TMainForm>();
    form->Confirm = [this](const QString& text, const QString& caption) {
      asked << caption + u' ' + text;
      return true;
    };
    form->AskSave = [this](const QString& text, const QString& caption) {
      asked << caption + u' ' + text;
      return saveAnswer;
    };
    form->show();
    ASSERT_TRUE(ProcessUntil([this] { return !form->Table().IsEmpty() || !form->isVisible(); }));
  }
  void OpenFixture() {
    QFile::copy(Fixture(), data.File("country.dat"));
    Open();
  }
  QTableView* Grid() { return form->Grid(); }
  void SelectPrefix(const QString& mainPrefix) {
    ASSERT_TRUE(form->Table().Locate("MainPrefix", {mainPrefix})) << qPrintable(mainPrefix);
    Grid()->setCurrentIndex(Grid()->model()->index(form->Table().RecNo() - 1, 1));
  }
  QString Current(const char* field) { return form->Table().FieldByName(field)->AsString(); }
  void Key(int key, Qt::KeyboardModifiers mods) { QTest::keyClick(Grid(), Qt::Key(key), mods); }
  // Runs `action` on the modal window once it is up, then lets `open` return.
  template <typename F>
  void WithModal(F action) {
    QTimer::singleShot(0, [action] {
      ASSERT_TRUE(ProcessUntil([] { return qobject_cast<TEditRecordForm*>(QApplication::activeModalWidget()); }));
      action(qobject_cast<TEditRecordForm*>(QApplication::activeModalWidget()));
    });
  }
};

TEST_F(TOstrelWindow, ShowsTheListWithTheCurrentPrefixesBeside) {
  OpenFixture();
  EXPECT_EQ(form->windowTitle(), "Country editor");
  EXPECT_EQ(Grid()->model()->rowCount(), 6);
  QStringList titles;
  QHeaderView* header = Grid()->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical))
      titles << Grid()->model()->headerData(logical, Qt::Horizontal).toString();
  }
  EXPECT_EQ(titles, (QStringList{"MainPrefix", "Name", "WAZ", "ITU", "Cont", "Latitude", "Longitude", "UTC", "Flag",
                                 "ADIF"}));
  EXPECT_EQ(Grid()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(form->PrefixBox()->count(), 1);  // 3A, the first record

  Grid()->setCurrentIndex(Grid()->model()->index(2, 0));  // UA2
  EXPECT_EQ(Current("MainPrefix"), "UA2");
  ASSERT_EQ(form->PrefixBox()->count(), 2);
  EXPECT_EQ(form->PrefixBox()->item(1)->text(), "RA2");
  EXPECT_FALSE(form->Unsaved());
}

TEST_F(TOstrelWindow, KeysRunTheEditorsCommands) {
  OpenFixture();
  SelectPrefix("3A");
  Key(Qt::Key_Insert, Qt::ControlModifier);
  SelectPrefix("UA");
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  SelectPrefix("UA");
  EXPECT_EQ(Current("Flag"), "133");
  EXPECT_EQ(Current("ADIF"), "260");
  EXPECT_TRUE(form->Unsaved());

  Key(Qt::Key_C, Qt::ControlModifier);
  SelectPrefix("XX");
  EXPECT_EQ(Current("Name"), "Beta (Alpha) / Gamma");
  Key(Qt::Key_R, Qt::ControlModifier);
  SelectPrefix("UA9");
  EXPECT_EQ(Current("Name"), "Asiatic Russia");

  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(asked, QStringList{"Warning! Delete record?"});
  EXPECT_EQ(Grid()->model()->rowCount(), 5);
  EXPECT_TRUE(messages.Messages().empty()) << qPrintable(messages.Texts().join('|'));
}

TEST_F(TOstrelWindow, EnterOpensTheRecordWindowAndOkPosts) {
  OpenFixture();
  SelectPrefix("UA2");
  WithModal([](TEditRecordForm* w) {
    EXPECT_EQ(w->windowTitle(), "Edit record");
    auto* list = w->findChild<QListWidget*>("PrefixListBox");
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(w->findChild<QLineEdit*>("PrefixEdit")->text().isEmpty());
    w->findChild<QLineEdit*>("PrefixEdit")->setText("R2F");
    w->findChild<QPushButton*>("AddPrefixButton")->click();
    list->clearSelection();
    list->item(0)->setSelected(true);
    w->findChild<QPushButton*>("DeletePrefixButton")->click();
    w->findChild<QLineEdit*>("NameEdit")->setText("Kaliningrad Oblast");
    QTest::keyClick(w->findChild<QLineEdit*>("NameEdit"), Qt::Key_Return);  // Enter is OK
  });
  Key(Qt::Key_Return, Qt::NoModifier);
  SelectPrefix("UA2");
  EXPECT_EQ(Current("Name"), "Kaliningrad Oblast");
  EXPECT_EQ(Current("PrefixList"), "RA2,R2F;");
  EXPECT_EQ(form->PrefixBox()->count(), 2);

  // Append: OK is refused until a prefix is in the list; Esc drops the new record.
  WithModal([this](TEditRecordForm* w) {
    EXPECT_EQ(w->windowTitle(), "Append record");
    EXPECT_EQ(w->findChild<QListWidget*>("PrefixListBox")->count(), 0);
    w->accept();
    EXPECT_EQ(messages.Texts(), QStringList{"Prefix list is empty!"});
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
  });
  form->findChild<QAction*>("AppendRecordMenu")->trigger();
  EXPECT_EQ(Grid()->model()->rowCount(), 6);
  EXPECT_EQ(form->Table().State(), TDataSetState::Browse);
}

TEST_F(TOstrelWindow, SynchronizesSavesAndAsksBeforeClosingUnsaved) {
  OpenFixture();
  form->ChooseCtyFile = [] { return TestSourcePath(QStringLiteral("callsign/fixtures/mini_cty.dat")); };
  form->findChild<QAction*>("SynchronizeMenu")->trigger();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "New country 7");  // no cty.csv beside it: nothing folded
  EXPECT_EQ(messages.Messages()[0].caption, "End of synchronize");
  EXPECT_EQ(Grid()->model()->rowCount(), 13);
  EXPECT_TRUE(form->Unsaved());
  EXPECT_EQ(ReadWholeFile(data.File("country.dat")), ReadWholeFile(Fixture()));  // not written yet

  // A failed save says so and leaves the files alone.
  ASSERT_TRUE(QDir().mkpath(data.File("country.bak/keep")));
  EXPECT_FALSE(form->Save());
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_TRUE(messages.Messages()[1].text.contains("country.bak")) << qPrintable(messages.Messages()[1].text);
  EXPECT_EQ(ReadWholeFile(data.File("country.dat")), ReadWholeFile(Fixture()));
  ASSERT_TRUE(QDir(data.File("country.bak")).removeRecursively());

  saveAnswer = -1;
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(asked, QStringList{"Warning! Save changes to country.dat?"});

  TSingleInstance tovak(TSingleInstance::NameFor(DataFolder()), TSingleInstance::LockPathFor(DataFolder()));
  ASSERT_TRUE(tovak.Acquire());
  QStringList received;
  QObject::connect(&tovak, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  saveAnswer = 1;
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->Unsaved());
  EXPECT_EQ(ReadWholeFile(data.File("country.bak")), ReadWholeFile(Fixture()));
  EXPECT_EQ(TCountryList::FromFile(data.File("country.dat"))->CountryCount(), 13);
  EXPECT_TRUE(received.isEmpty());
  form.reset();  // the window goes: Tovak is told
  ASSERT_TRUE(ProcessUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{"ReloadCTY_Message"});
}

TEST_F(TOstrelWindow, AMissingListIsReportedAndTheWindowCloses) {
  QTemporaryDir emptyProgramFolder;  // neither the data folder nor the program folder has one
  TScopedEnv program("TOVAK_PROGRAM_DIR", emptyProgramFolder.path());
  ResetFolders();
  Open();
  ASSERT_TRUE(ProcessUntil([this] { return !form->isVisible(); }));
  EXPECT_EQ(messages.Texts(), QStringList{"File country.dat not found!"});
  EXPECT_EQ(messages.Messages()[0].caption, "Error");
  ResetFolders();
}

TEST_F(TOstrelWindow, HelpExplainsThePatternSymbolsWithExamplesThatHold) {
  OpenFixture();
  form->findChild<QAction*>("HelpMenu")->trigger();
  auto* help = form->findChild<ostrel::THelpForm*>();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->windowTitle(), "Help");
  const QString text = help->findChild<QPlainTextEdit*>()->toPlainText();
  for (const char* line : {"For prefix list symbols:", "$ - any namber (0-9)", "* - any letter  (A-Z)",
                           "{..} - except these nambers and letters"})
    EXPECT_TRUE(text.contains(QLatin1String(line))) << line;

  // Every English example line is checked against the matcher the logger uses.
  const QRegularExpression example(QStringLiteral("^(\\S+)\\s+matches (\\S+) and (\\S+), not (\\S+)$"));
  int examples = 0;
  for (const QString& line : text.split(u'\n')) {
    const QRegularExpressionMatch m = example.match(line);
    if (!m.hasMatch()) continue;
    ++examples;
    const auto list = TCountryList::FromBytes("Test:  1:  1:  EU:  0:  0:  0:  T:  0:  0:\n    " +
                                              m.captured(1).toLatin1() + ";\n");
    for (int i : {2, 3}) EXPECT_EQ(list->FindCountry(m.captured(i)).MainPrefix, "T") << qPrintable(line);
    EXPECT_FALSE(list->FindCountry(m.captured(4)).IsFound()) << qPrintable(line);
  }
  EXPECT_EQ(examples, 3);
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
}

}  // namespace
