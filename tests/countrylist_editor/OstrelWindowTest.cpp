// The editor's windows offscreen: loading into the grid, the keys, the record window,
// synchronising, the help window, closing with unsaved changes, and the reload notice a
// listening Tovak gets when the window goes.
#include "EditorFixture.h"
#include "app/SingleInstance.h"
#include "callsign/CountryList.h"
#include "common/DataFolder.h"
#include "common/ui/WaitForm.h"
#include "countrylist_editor/CountryTable.h"
#include "countrylist_editor/ui/EditRecordForm.h"
#include "countrylist_editor/ui/HelpForm.h"
#include "countrylist_editor/ui/MainForm.h"
#include "settings/LanguageFile.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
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

// The same list as EditorFixture(); OpenFixture copies it into the test data folder before the
// window opens.
QString Fixture() { return TestSourcePath(QStringLiteral("countrylist_editor/fixtures/editor.dat")); }

// Confirm and AskSave are replaced, so no real dialog blocks a test: each records "caption text"
// in asked and answers with confirmAnswer or saveAnswer. messages collects every message the
// editor shows.
struct TOstrelWindow : ::testing::Test {
  TTestDataFolder data;
  TMessageRecorder messages;
  std::unique_ptr<TMainForm> form;
  QStringList asked;
  // What AskSave returns when closing with unsaved changes: in these tests -1 keeps the window
  // open and 1 saves and then closes.
  int saveAnswer = 0;
  bool confirmAnswer = true;
  bool coveredQuestion = false;  // a question came while a wait window was on screen

  // True while any TWaitForm is a visible top-level window; the tests use it to check that
  // questions and results never appear underneath a wait window.
  static bool WaitWindowShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TWaitForm*>(w) && w->isVisible()) return true;
    return false;
  }

  // The callbacks are set before show(), so any question asked from then on reaches them.
  // ProcessUntil then waits until the table has records or the window has hidden itself, which is
  // what happens when there is no list to load.
  void Open() {
    form = std::make_unique<TMainForm>();
    form->Confirm = [this](const QString& text, const QString& caption) {
      asked << caption + u' ' + text;
      coveredQuestion = coveredQuestion || WaitWindowShown();
      return confirmAnswer;
    };
    form->AskSave = [this](const QString& text, const QString& caption) {
      asked << caption + u' ' + text;
      return saveAnswer;
    };
    form->show();
    ASSERT_TRUE(ProcessUntil([this] { return !form->Table().IsEmpty() || !form->isVisible(); }));
  }
  void OpenFixture() {
    // The editor opens country.dat in the data folder, so the fixture is copied in under that
    // name.
    QFile::copy(Fixture(), data.File("country.dat"));
    Open();
  }
  QTableView* Grid() { return form->Grid(); }
  void SelectPrefix(const QString& mainPrefix) {
    ASSERT_TRUE(form->Table().Locate("MainPrefix", {mainPrefix})) << qPrintable(mainPrefix);
    // RecNo() counts from 1 and model rows count from 0, so the row is RecNo() - 1.
    Grid()->setCurrentIndex(Grid()->model()->index(form->Table().RecNo() - 1, 1));
  }
  QString Current(const char* field) { return form->Table().FieldByName(field)->AsString(); }
  void Key(int key, Qt::KeyboardModifiers mods) { QTest::keyClick(Grid(), Qt::Key(key), mods); }
  // Runs `action` on the modal window once it is up, then lets `open` return.
  template <typename F>
  void WithModal(F action) {
    // exec() on the record window blocks the call that opens it, so the action is queued on a zero
    // timer. It waits for a TEditRecordForm to become the active modal widget and hands it to the
    // action, which must close it by OK, reject or Escape; otherwise the opening call never
    // returns.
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
  // Titles are read in visual order with hidden columns skipped, so the expected list is what the
  // user sees.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int logical = header->logicalIndex(visual);
    if (!header->isSectionHidden(logical))
      titles << Grid()->model()->headerData(logical, Qt::Horizontal).toString();
  }
  // The time offset is stored as UTC minus local time: the title says what the number means.
  EXPECT_EQ(titles, (QStringList{"MainPrefix", "Name", "WAZ", "ITU", "Cont", "Latitude", "Longitude",
                                 "UTC - local, h", "Flag", "ADIF"}));
  EXPECT_EQ(Grid()->selectionBehavior(), QAbstractItemView::SelectRows);
  // The prefix box shows the current record's entries, and 3A has one.
  EXPECT_EQ(form->PrefixBox()->count(), 1);  // 3A, the first record

  // Rows follow the editor's order (3A, UA, UA2, …), so row 2 is UA2; moving the grid moves the
  // table's current record, and the prefix box now holds UA2 and RA2.
  Grid()->setCurrentIndex(Grid()->model()->index(2, 0));  // UA2
  EXPECT_EQ(Current("MainPrefix"), "UA2");
  ASSERT_EQ(form->PrefixBox()->count(), 2);
  EXPECT_EQ(form->PrefixBox()->item(1)->text(), "RA2");
  EXPECT_FALSE(form->Unsaved());
}

TEST_F(TOstrelWindow, KeysRunTheEditorsCommands) {
  OpenFixture();
  SelectPrefix("3A");
  // After Ctrl+Insert on 3A and Shift+Insert on UA, UA reads Flag 133 and ADIF 260, and the list
  // counts as unsaved.
  Key(Qt::Key_Insert, Qt::ControlModifier);
  SelectPrefix("UA");
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  SelectPrefix("UA");
  EXPECT_EQ(Current("Flag"), "133");
  EXPECT_EQ(Current("ADIF"), "260");
  EXPECT_TRUE(form->Unsaved());

  // Ctrl+C gives XX the same bracket swap as rename-brackets, and Ctrl+R gives UA9 the name
  // "Asiatic Russia".
  Key(Qt::Key_C, Qt::ControlModifier);
  SelectPrefix("XX");
  EXPECT_EQ(Current("Name"), "Beta (Alpha) / Gamma");
  Key(Qt::Key_R, Qt::ControlModifier);
  SelectPrefix("UA9");
  EXPECT_EQ(Current("Name"), "Asiatic Russia");

  // Ctrl+Delete asks once through Confirm, and confirmAnswer true lets the record go, so six rows
  // become five; none of these keys shows a message.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(asked, QStringList{"Warning! Delete record?"});
  EXPECT_EQ(Grid()->model()->rowCount(), 5);
  EXPECT_TRUE(messages.Messages().empty()) << qPrintable(messages.Texts().join('|'));
}

TEST_F(TOstrelWindow, EnterOpensTheRecordWindowAndOkPosts) {
  OpenFixture();
  SelectPrefix("UA2");
  // The action is queued before the Return key that opens the window, because that key press only
  // comes back once the window is closed.
  WithModal([](TEditRecordForm* w) {
    EXPECT_EQ(w->windowTitle(), "Edit record");
    auto* list = w->findChild<QListWidget*>("PrefixListBox");
    EXPECT_EQ(list->count(), 2);
    EXPECT_TRUE(w->findChild<QLineEdit*>("PrefixEdit")->text().isEmpty());
    // R2F is added and entry 0 (UA2) is deleted, which leaves RA2,R2F; Return in NameEdit then
    // acts as OK and posts.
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
  // The posted list is the entries joined with commas and closed with ";".
  EXPECT_EQ(Current("PrefixList"), "RA2,R2F;");
  EXPECT_EQ(form->PrefixBox()->count(), 2);

  // Append: OK is refused until a prefix is in the list; Esc drops the new record.
  WithModal([this](TEditRecordForm* w) {
    EXPECT_EQ(w->windowTitle(), "Append record");
    EXPECT_EQ(w->findChild<QListWidget*>("PrefixListBox")->count(), 0);
    // accept() with an empty list shows the message and leaves the window open; Escape then
    // cancels it.
    w->accept();
    EXPECT_EQ(messages.Texts(), QStringList{"Prefix list is empty!"});
    EXPECT_TRUE(w->isVisible());
    QTest::keyClick(w, Qt::Key_Escape);
  });
  form->findChild<QAction*>("AppendRecordMenu")->trigger();
  // Back to six rows and in Browse state: the record inserted for Append is dropped, not left
  // half-inserted.
  EXPECT_EQ(Grid()->model()->rowCount(), 6);
  EXPECT_EQ(form->Table().State(), TDataSetState::Browse);
}

TEST_F(TOstrelWindow, SynchronizesSavesAndAsksBeforeClosingUnsaved) {
  OpenFixture();
  // A fixed choice of cty file, so no file dialog opens.
  form->ChooseCtyFile = [] { return TestSourcePath(QStringLiteral("callsign/fixtures/mini_cty.dat")); };
  form->findChild<QAction*>("SynchronizeMenu")->trigger();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "New country 7");  // no cty.csv beside it: nothing folded
  EXPECT_EQ(messages.Messages()[0].caption, "End of synchronize");
  // Six records plus the seven new countries make 13 rows.
  EXPECT_EQ(Grid()->model()->rowCount(), 13);
  EXPECT_TRUE(form->Unsaved());
  // Synchronising changes only the table; country.dat is not written until a save.
  EXPECT_EQ(ReadWholeFile(data.File("country.dat")), ReadWholeFile(Fixture()));  // not written yet

  // A failed save says so and leaves the files alone.
  ASSERT_TRUE(QDir().mkpath(data.File("country.bak/keep")));
  EXPECT_FALSE(form->Save());
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_TRUE(messages.Messages()[1].text.contains("country.bak")) << qPrintable(messages.Messages()[1].text);
  EXPECT_EQ(ReadWholeFile(data.File("country.dat")), ReadWholeFile(Fixture()));
  ASSERT_TRUE(QDir(data.File("country.bak")).removeRecursively());

  // With -1 from AskSave, close() is refused: the window stays open after a single question.
  saveAnswer = -1;
  form->close();
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(asked, QStringList{"Warning! Save changes to country.dat?"});

  // Plays the part of Tovak: a single-instance guard for the same data folder that collects the
  // messages it receives.
  TSingleInstance tovak(TSingleInstance::NameFor(DataFolder()), TSingleInstance::LockPathFor(DataFolder()));
  ASSERT_TRUE(tovak.Acquire());
  QStringList received;
  QObject::connect(&tovak, &TSingleInstance::MessageReceived, [&](const QString& m) { received << m; });
  saveAnswer = 1;
  // With 1, the list is saved and then closed: the old file becomes country.bak, and the new file
  // loads with 13 countries.
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(form->Unsaved());
  EXPECT_EQ(ReadWholeFile(data.File("country.bak")), ReadWholeFile(Fixture()));
  EXPECT_EQ(TCountryList::FromFile(data.File("country.dat"))->CountryCount(), 13);
  // Saving alone sends no notice; it comes only when the form is destroyed.
  EXPECT_TRUE(received.isEmpty());
  form.reset();  // the window goes: Tovak is told
  ASSERT_TRUE(ProcessUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, QStringList{"ReloadCTY_Message"});
}

// A synchronisation that replaces prefix lists says which and what they lose before
// anything changes, keeps the list as it was, and shows its result with no wait window over
// it.
TEST_F(TOstrelWindow, SynchronizingSaysWhatItReplacesAndKeepsABackup) {
  OpenFixture();
  // Kaliningrad's list loses RA2 (added by hand, say); Monaco's only gains an entry.
  WriteWholeFile(data.File("new_cty.dat"),
                 "Kaliningrad:               15:  29:  EU:   54.72:   -20.52:    -2.0:  UA2:\n"
                 "    UA2,R2F;\n"
                 "Monaco:                    14:  27:  EU:   43.73:    -7.40:    -1.0:  3A:\n"
                 "    3A,3A0;\n");
  // Each message shown records whether a wait window was visible at that moment.
  std::vector<bool> coveredMessage;
  TScopedMessageSink sink([&](const QString&, const QString&, TMsgKind) { coveredMessage.push_back(WaitWindowShown()); });
  form->ChooseCtyFile = [this] { return data.File("new_cty.dat"); };
  // The list before synchronising, compared with the table after the cancel and with the sync
  // backup.
  const QByteArray listBefore = WriteCountryFile(CountryTableRecords(form->Table()));

  // Declining shows one question and nothing after it. The question counts 2 countries and names
  // Kaliningrad with the RA2 its list loses, while Monaco only gains 3A0. It also names the backup
  // file, and the table stays unsaved and unchanged.
  confirmAnswer = false;
  form->Synchronize();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith("Synchronize with new cty.dat The prefix lists of 2 countries will be replaced"))
      << qPrintable(asked[0]);
  EXPECT_TRUE(asked[0].contains("\nKaliningrad: RA2\n")) << qPrintable(asked[0]);
  EXPECT_FALSE(asked[0].contains("Monaco:")) << "Monaco loses nothing";
  EXPECT_TRUE(asked[0].contains("country.sync.bak"));
  EXPECT_TRUE(coveredMessage.empty());
  EXPECT_EQ(WriteCountryFile(CountryTableRecords(form->Table())), listBefore) << "cancelled: nothing changes";
  EXPECT_FALSE(form->Unsaved());

  // Confirming asks again, so asked grows to 2. UA2 takes the new name and list, the sync backup
  // holds the list as it was, and exactly one result message shows, with no wait window under it
  // or under the question.
  confirmAnswer = true;
  form->Synchronize();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(NameOf(form->Table(), "UA2"), "Kaliningrad");
  EXPECT_EQ(form->Table().FieldByName("PrefixList")->AsString(), "UA2,R2F;");
  EXPECT_EQ(ReadWholeFile(data.File("country.sync.bak")), listBefore);
  EXPECT_TRUE(form->Unsaved());
  ASSERT_EQ(coveredMessage.size(), 1u) << "the result";
  EXPECT_FALSE(coveredMessage[0]) << "the wait window is gone before the result shows";
  EXPECT_FALSE(coveredQuestion) << "and before the question";
}

// However small the screen (a scale factor of 2 halves it), the window opens inside it.
TEST_F(TOstrelWindow, OpensInsideTheScreen) {
  OpenFixture();
  // The window's frame, decorations included, must lie within the screen's available area.
  const QRect area = form->screen()->availableGeometry();
  EXPECT_TRUE(area.contains(form->frameGeometry()))
      << area.width() << "x" << area.height() << " screen, window " << form->frameGeometry().width() << "x"
      << form->frameGeometry().height();
}

// With a language chosen, the window, its grid titles and its record window speak it.
TEST_F(TOstrelWindow, SpeaksTheCurrentLanguage) {
  // The language is set for the whole process; TRestore resets it to nullptr when the test ends,
  // even when an ASSERT returns early, so later tests see English.
  auto russian = std::make_shared<TLanguageFile>();
  ASSERT_TRUE(russian->Load(ProgramPath("Language/Russian.lng")));
  SetCurrentLanguage(russian);
  struct TRestore {
    ~TRestore() { SetCurrentLanguage(nullptr); }
  } restore;
  OpenFixture();
  EXPECT_EQ(form->windowTitle(), "Редактор списка стран");
  EXPECT_EQ(form->findChild<QMenu*>("FileMenu")->title(), "Файл");
  EXPECT_EQ(form->findChild<QAction*>("SynchronizeMenu")->text(), "Синхронизировать с новым cty.dat");
  EXPECT_EQ(form->findChild<QAction*>("DeleteRecordMenu")->text(), "Удалить запись (Ctrl+Del)");
  QStringList titles;
  // Every model column is read, hidden ones included, so the offset title is found wherever it
  // sits.
  for (int col = 0; col < Grid()->model()->columnCount(); ++col)
    titles << Grid()->model()->headerData(col, Qt::Horizontal).toString();
  EXPECT_TRUE(titles.contains("UTC минус местное, ч")) << qPrintable(titles.join('|'));

  SelectPrefix("UA2");
  QString title, addButton;
  // The record window's title and button text are captured and the window is rejected, so
  // EditRecord() returns.
  WithModal([&](TEditRecordForm* w) {
    title = w->windowTitle();
    addButton = w->findChild<QPushButton*>("AddPrefixButton")->text();
    w->reject();
  });
  form->EditRecord();
  EXPECT_EQ(title, "Изменение записи");
  EXPECT_EQ(addButton, "Добавить префикс");
}

TEST_F(TOstrelWindow, AMissingListIsReportedAndTheWindowCloses) {
  // The environment variable points the program folder at an empty directory, and ResetFolders
  // makes the folders be looked up again; the fresh data folder has no country.dat either.
  QTemporaryDir emptyProgramFolder;  // neither the data folder nor the program folder has one
  TScopedEnv program("TOVAK_PROGRAM_DIR", emptyProgramFolder.path());
  ResetFolders();
  // Open() returns once the window hides itself after reporting the missing file with the caption
  // Error.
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
  // These lines are checked word for word, their spellings included.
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
    // Each line of the form "pattern matches A and B, not C" builds a one-country list whose main
    // prefix is T and whose only entry is the pattern. A and B must resolve to T, and C to no
    // country; exactly three such lines exist.
    const auto list = TCountryList::FromBytes("Test:  1:  1:  EU:  0:  0:  0:  T:  0:  0:\n    " +
                                              m.captured(1).toLatin1() + ";\n");
    for (int i : {2, 3}) EXPECT_EQ(list->FindCountry(m.captured(i)).MainPrefix, "T") << qPrintable(line);
    EXPECT_FALSE(list->FindCountry(m.captured(4)).IsFound()) << qPrintable(line);
  }
  EXPECT_EQ(examples, 3);
  // Escape hides the help window.
  QTest::keyClick(help, Qt::Key_Escape);
  EXPECT_FALSE(help->isVisible());
}

}  // namespace
