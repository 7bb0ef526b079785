// The CAT test bench window against a fake radio on a pseudo-terminal: the
// "Get" group shows what the radio reports, the "Set" group's changes reach it,
// "Stop CAT" with the transmitter keyed switches it back to receive, and the
// setup dialog writes the bench's own files.
#include "cat_bench/ui/Form1.h"
#include "common/DataFolder.h"
#include "radio/ui/SetupRadioForm.h"
#include "settings/LanguageFile.h"
#include "support/FakeRadio.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

struct TTamsik : ::testing::Test {
  TTestDataFolder data;
  TMessageRecorder messages;
  TKenwoodFakeRadio radio{11};
  std::unique_ptr<TForm1> form;

  // Radio 1 of the bench on the fake radio. A set waits for the next poll cycle, so the
  // time-out is well above the polling period.
  void StoreRig1(const QString& radioName, uint32_t pollMs = 200) {
    TRigSettings s;
    s.Radio = radioName;
    s.COMPort = radio.Port();
    s.Timeout = 2000;
    s.PollInterval = pollMs;
    ASSERT_TRUE(EnsureFolder(DataPath(QStringLiteral("Tamsik"))));
    TTvIniFile ini(DataPath(QStringLiteral("Tamsik/Rig1.ini")));
    s.Save(ini);
    ASSERT_TRUE(ini.Flush());
  }
  void Open() {
    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_NE(form->Cat(), nullptr);
  }
  template <typename T>
  T* W(const char* name) {
    T* w = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  QString Text(const char* name) { return W<QLineEdit>(name)->text(); }
  void Click(const char* button) { W<QPushButton>(button)->click(); }
  bool Shows(const char* name, const QString& text) {
    return ProcessUntil([&] { return Text(name) == text; });
  }
};

TEST_F(TTamsik, GetGroupShowsTheRadioAndSetGroupChangesReachIt) {
  StoreRig1(QStringLiteral("TS-2000"));
  Open();
  Click("StartCat");
  ASSERT_TRUE(Shows("GetFreqA", QStringLiteral("14195000")));
  EXPECT_TRUE(Shows("GetFreqB", QStringLiteral("7050000")));
  EXPECT_TRUE(Shows("GetFreq", QStringLiteral("14195000")));
  EXPECT_TRUE(Shows("GetMode", QStringLiteral("USB")));
  EXPECT_EQ(W<QComboBox>("GetVfo")->currentText(), QStringLiteral("VFOAA "));
  EXPECT_FALSE(W<QCheckBox>("GetTx")->isChecked());
  // The engine polls at the period the operator stored.
  EXPECT_EQ(form->Cat()->Rig1().PollInterval(), 200u);
  EXPECT_EQ(form->Cat()->Settings(1).PollInterval, 200u);

  W<QSpinBox>("SetFreqA")->setValue(7010000);
  EXPECT_EQ(radio.State().freqA, 7010000u) << "the set returns once the radio was read back";
  EXPECT_TRUE(Shows("GetFreqA", QStringLiteral("7010000")));

  W<QComboBox>("SetMode")->setCurrentText(QStringLiteral("CW R"));
  EXPECT_EQ(radio.State().mode, TFakeRadio::kCWR);
  EXPECT_TRUE(Shows("GetMode", QStringLiteral("CW R")));

  W<QCheckBox>("SetSplit")->click();
  EXPECT_TRUE(radio.State().split);
  EXPECT_TRUE(ProcessUntil([&] { return W<QCheckBox>("GetSplit")->isChecked(); }));
  EXPECT_EQ(W<QComboBox>("GetVfo")->currentText(), QStringLiteral("VFOAB "));

  // Choosing "VFONone" sends no command: only the status polls reach the radio.
  radio.ClearReceived();
  W<QComboBox>("SetVfo")->setCurrentIndex(VFOB);
  W<QComboBox>("SetVfo")->setCurrentIndex(VFONone);
  ASSERT_TRUE(form->Cat()->Rig1().WaitForCycles(form->Cat()->Rig1().Cycles() + 2, 5000));
  const QList<QByteArray> got = radio.Received();
  const qsizetype afterB = got.lastIndexOf("FR1;");
  ASSERT_GE(afterB, 0) << "VFOB was sent";
  for (qsizetype i = afterB + 1; i < got.size(); ++i)
    EXPECT_TRUE(got[i] == "IF;" || got[i] == "FA;" || got[i] == "FB;") << got[i].toStdString();
  EXPECT_TRUE(messages.Messages().empty());
}

TEST_F(TTamsik, StopCatWithTheTransmitterKeyedSendsReceiveFirst) {
  StoreRig1(QStringLiteral("TS-2000"));
  Open();
  Click("StartCat");
  ASSERT_TRUE(Shows("GetFreqA", QStringLiteral("14195000")));
  W<QCheckBox>("SetTx")->click();
  ASSERT_TRUE(radio.State().tx);
  ASSERT_TRUE(ProcessUntil([&] { return W<QCheckBox>("GetTx")->isChecked(); }));

  radio.ClearReceived();
  Click("StopCat");
  EXPECT_TRUE(radio.Received().contains("RX;"));
  EXPECT_FALSE(radio.State().tx);
  EXPECT_FALSE(form->Cat()->Rig1().Active());

  // Stopped with the transmitter off, nothing more is sent.
  Click("StartCat");
  ASSERT_TRUE(ProcessUntil([&] { return form->Cat()->Rig1().Online(); }));
  radio.ClearReceived();
  Click("StopCat");
  EXPECT_FALSE(radio.Received().contains("RX;"));
}

TEST_F(TTamsik, WithoutARadioStartDoesNothingAndSetsAreDropped) {
  Open();  // no settings file: "None"
  Click("StartCat");
  EXPECT_FALSE(form->Cat()->Rig1().Active());
  W<QSpinBox>("SetFreq")->setValue(7000000);
  ProcessUntil([] { return false; }, 200);
  EXPECT_EQ(Text("GetFreq"), QStringLiteral("0"));
  EXPECT_EQ(Text("GetMode"), QStringLiteral("???"));
  EXPECT_EQ(W<QComboBox>("GetVfo")->currentText(), QStringLiteral("VFONone"));
  EXPECT_TRUE(radio.Received().isEmpty());
}

TEST_F(TTamsik, SetupDialogWritesTheBenchFilesAndLeavesTheEnginesAlone) {
  StoreRig1(QStringLiteral("TS-2000"), 2000);
  Open();
  Click("StartCat");
  ASSERT_TRUE(ProcessUntil([&] { return form->Cat()->Rig1().Online(); }));
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TSetupRadioForm*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    EXPECT_EQ(dialog->findChild<QSpinBox*>(QStringLiteral("PollInterval1"))->value(), 2000);
    dialog->findChild<QSpinBox*>(QStringLiteral("Timeout1"))->setValue(800);
    dialog->findChild<QCheckBox*>(QStringLiteral("Debug1"))->setChecked(true);
    dialog->accept();
  });
  Click("SetupRadio");
  ASSERT_TRUE(seen);
  EXPECT_TRUE(form->Cat()->Rig1().Active()) << "the bench's dialog neither stops nor starts the engines";
  EXPECT_EQ(TRigSettings::Load(TTvIniFile(DataPath(QStringLiteral("Tamsik/Rig1.ini")))).Timeout, 800u);
  EXPECT_EQ(TRigSettings::Load(TTvIniFile(DataPath(QStringLiteral("Tamsik/Rig1.ini")))).PollInterval, 2000u);
  EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("Tamsik/debug_rig1.txt"))));
  EXPECT_FALSE(QFile::exists(data.File(QStringLiteral("Rig1.ini")))) << "the logger's settings stay as they were";
}

// The frequency set commands the radio received for VFO A or B ("FA00007025000;").
QList<QByteArray> FreqSets(const QList<QByteArray>& received) {
  QList<QByteArray> sets;
  for (const QByteArray& c : received)
    if ((c.startsWith("FA") || c.startsWith("FB")) && c.size() > 3) sets.append(c);
  return sets;
}

// A number typed into a "Set" field goes to the radio once, when Enter is pressed or the
// field loses focus, never digit by digit.
TEST_F(TTamsik, TypedNumbersAreSentOnceWhenComplete) {
  StoreRig1(QStringLiteral("TS-2000"));
  Open();
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  Click("StartCat");
  ASSERT_TRUE(Shows("GetFreqA", QStringLiteral("14195000")));

  auto type = [&](const char* name, const char* digits) {
    QSpinBox* spin = W<QSpinBox>(name);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, QString::fromLatin1(digits));
  };
  radio.ClearReceived();
  type("SetFreqA", "7025000");
  EXPECT_TRUE(FreqSets(radio.Received()).isEmpty()) << "nothing is sent while typing";
  QTest::keyClick(W<QSpinBox>("SetFreqA"), Qt::Key_Return);
  EXPECT_EQ(FreqSets(radio.Received()), QList<QByteArray>{"FA00007025000;"});
  EXPECT_EQ(radio.State().freqA, 7025000u);

  radio.ClearReceived();
  type("SetFreqB", "3550000");
  EXPECT_TRUE(FreqSets(radio.Received()).isEmpty());
  W<QSpinBox>("SetPitch")->setFocus();  // leaving the field completes the number
  EXPECT_TRUE(ProcessUntil([&] { return radio.State().freqB == 3550000u; }));
  EXPECT_EQ(FreqSets(radio.Received()), QList<QByteArray>{"FB00003550000;"});
}

// Polling follows the stored "Polling int., ms.". Checked as an upper bound that a slow
// machine cannot break: after any time t since Start, at most t / period cycles have run,
// and each cycle sent one status request.
TEST_F(TTamsik, PollsAtTheStoredInterval) {
  StoreRig1(QStringLiteral("TS-2000"), 500);
  Open();
  const auto started = Clock::now();
  Click("StartCat");
  TRig& rig = form->Cat()->Rig1();
  EXPECT_EQ(rig.PollInterval(), 500u);
  ASSERT_TRUE(rig.WaitForCycles(3, 20000));
  const QList<QByteArray> received = radio.Received();
  const uint64_t cycles = rig.Cycles();
  const auto elapsed = Clock::now() - started;
  EXPECT_LE(milliseconds(500) * cycles, elapsed) << cycles << " cycles";
  EXPECT_LE(static_cast<uint64_t>(received.count("IF;")), cycles + 1);
}

// With a language chosen, the bench's buttons and switches speak it; the engine's mode
// and VFO names stay as they are.
TEST_F(TTamsik, SpeaksTheCurrentLanguage) {
  auto russian = std::make_shared<TLanguageFile>();
  ASSERT_TRUE(russian->Load(ProgramPath(QStringLiteral("Language/Russian.lng"))));
  SetCurrentLanguage(russian);
  struct TRestore {
    ~TRestore() { SetCurrentLanguage(nullptr); }
  } restore;
  Open();
  EXPECT_EQ(W<QPushButton>("StartCat")->text(), QStringLiteral("Запустить CAT"));
  EXPECT_EQ(W<QPushButton>("SetupRadio")->text(), QStringLiteral("Настройка трансивера"));
  EXPECT_EQ(W<QCheckBox>("SetSplit")->text(), QStringLiteral("Разнос вкл."));
  EXPECT_EQ(W<QComboBox>("SetMode")->itemText(0), QStringLiteral("CW"));
}

// Sets the process's file mode mask for one scope.
struct TScopedUmask {
  explicit TScopedUmask(mode_t mask) : old(umask(mask)) {}
  ~TScopedUmask() { umask(old); }
  mode_t old;
};

// The files the bench writes in its folder are its owner's only.
TEST_F(TTamsik, BenchFilesAreOwnerOnly) {
  TScopedUmask mask(022);  // what most desktops use: new files would come out 0644
  Open();
  TRigSettings s;
  s.Radio = QStringLiteral("TS-2000");
  form->Cat()->Store(1, s);
  form->Cat()->SetDebug(1, true);
  for (const char* name : {"Tamsik/Rig1.ini", "Tamsik/debug_rig1.txt"}) {
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(data.File(QString::fromLatin1(name))).constData(), &st), 0) << name;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
  }
}

}  // namespace

namespace {

// On a screen smaller than the window the page scrolls inside a window that fits; on a
// large one the window has the page's natural size.
TEST(TamsikWindow, FitsASmallScreenWithScrollBars) {
  TForm1 form;
  QWidget* page = form.findChild<QWidget*>("Page");
  ASSERT_NE(page, nullptr);
  const QSize natural = page->size();
  ASSERT_GT(natural.width(), 300);
  form.FitInto(QRect(0, 0, 300, 200));
  EXPECT_LE(form.width(), 300);
  EXPECT_LE(form.height(), 200);
  form.FitInto(QRect(0, 0, 4000, 3000));
  EXPECT_EQ(form.size(), natural);
  // Every control is still there, inside the page.
  EXPECT_NE(page->findChild<QWidget*>("StartCat"), nullptr);
}

}  // namespace
