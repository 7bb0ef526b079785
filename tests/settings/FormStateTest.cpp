// Window positions, persisted properties, check lists and the form-state operation.
#include "settings/ui/FormState.h"

#include "settings/WindowNames.h"
#include "common/Numbers.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<QWidget> Window(const QString& name) {
  auto w = std::make_unique<QWidget>();
  w->setObjectName(name);
  return w;
}

QRect Screen() { return QGuiApplication::primaryScreen()->virtualGeometry(); }

TEST(FormState, WindowsSavedOffScreenComeBackInside) {
  const QRect screen = Screen();
  const struct {
    int left, top;
    QPoint expected;
  } cases[] = {
      {120, 80, {120, 80}},
      {screen.width() + 500, 80, {screen.width() - 300, 80}},           // beyond the right edge
      {screen.width() - 20, 80, {screen.width() - 300, 80}},            // within 20 pixels of it
      {screen.width() - 21, 80, {screen.width() - 21, 80}},             // still reachable: kept
      {60, screen.height() + 5, {60, screen.height() - 200}},           // beyond the bottom edge
      {screen.width() * 3, screen.height() * 3, {screen.width() - 300, screen.height() - 200}},
  };
  for (const auto& c : cases) {
    TTvIniFile ini;
    ini.WriteInteger("ClusterForm", "Left", c.left);
    ini.WriteInteger("ClusterForm", "Top", c.top);
    ini.WriteInteger("ClusterForm", "Width", 300);
    ini.WriteInteger("ClusterForm", "Height", 200);
    auto w = Window("ClusterForm");
    RestorePosition(w.get(), ini);
    EXPECT_EQ(w->geometry(), QRect(c.expected, QSize(300, 200))) << c.left << "," << c.top;
    if (c.expected != QPoint(c.left, c.top)) {
      EXPECT_TRUE(screen.contains(w->geometry())) << c.left << "," << c.top;
    }
  }
  // A window larger than the screen is put at the edge rather than off it.
  TTvIniFile ini;
  ini.WriteInteger("Big", "Left", screen.width() + 10);
  ini.WriteInteger("Big", "Width", screen.width() + 100);
  auto big = Window("Big");
  RestorePosition(big.get(), ini);
  EXPECT_EQ(big->x(), 0);
  EXPECT_EQ(big->y(), 100);  // Top defaults to 100
}

TEST(FormState, MaximisedWindowReturnsToItsNormalBounds) {
  const QRect normal(40, 50, 320, 240);
  TTvIniFile ini;
  {
    auto w = Window("GridForm");
    w->setGeometry(normal);
    w->show();
    w->showMaximized();
    QApplication::processEvents();
    ASSERT_TRUE(w->isMaximized());
    SavePosition(w.get(), ini);
  }
  EXPECT_EQ(ini.ReadInteger("GridForm", "State", -1), 2);
  EXPECT_EQ(ini.ReadInteger("GridForm", "Width", -1), 320);

  auto w = Window("GridForm");
  w->resize(100, 100);
  RestorePosition(w.get(), ini);
  RestoreState(w.get(), ini);
  w->show();
  QApplication::processEvents();
  EXPECT_TRUE(w->isMaximized());
  w->showNormal();
  QApplication::processEvents();
  EXPECT_EQ(w->geometry(), normal);

  // And back: a window saved normal restores normal from a maximised start.
  TTvIniFile normalIni;
  SavePosition(w.get(), normalIni);
  auto again = Window("GridForm");
  again->showMaximized();
  QApplication::processEvents();
  RestorePosition(again.get(), normalIni);
  RestoreState(again.get(), normalIni);
  QApplication::processEvents();
  EXPECT_FALSE(again->isMaximized());
  EXPECT_EQ(again->geometry(), normal);
}

TEST(FormState, FixedSizeWindowsKeepTheirSize) {
  auto w = Window("AboutForm");
  w->setFixedSize(200, 100);
  w->move(10, 20);
  TTvIniFile ini;
  SavePosition(w.get(), ini);
  EXPECT_EQ(ini.Lines(), (QStringList{"[AboutForm]", "Left=10", "Top=20", "State=0"}));
  ini.WriteInteger("AboutForm", "Width", 999);
  auto back = Window("AboutForm");
  back->setFixedSize(200, 100);
  RestorePosition(back.get(), ini);
  EXPECT_EQ(back->geometry(), QRect(10, 20, 200, 100));
}

struct TPropertyWindow {
  TPropertyWindow() : window(Window("MainForm")) {
    check = new QCheckBox(window.get());
    check->setObjectName("ShowBox");
    spin = new QSpinBox(window.get());
    spin->setObjectName("Count");
    spin->setRange(-100, 100);
    label = new QLabel("caption", window.get());
    label->setObjectName("Caption");
    edit = new QLineEdit(window.get());
    edit->setObjectName("Edit");
    real = new QDoubleSpinBox(window.get());
    real->setObjectName("Real");
    real->setDecimals(4);
    action = new QAction(window.get());
    action->setObjectName("QSOEntryMenu");
    action->setCheckable(true);
    combo = new QComboBox(window.get());
    combo->setObjectName("Mode");
    combo->addItems({"CW", "SSB", "FM"});
  }
  std::unique_ptr<QWidget> window;
  QCheckBox* check;
  QSpinBox* spin;
  QLabel* label;
  QLineEdit* edit;
  QDoubleSpinBox* real;
  QAction* action;
  QComboBox* combo;
};

const QStringList kProperties{"ShowBox.Checked", "Count.value", "Caption.alignment", "Caption.text",
                              "Edit.echoMode",   "Real.value",  "QSOEntryMenu.Checked", "Caption.font",
                              "Mode.Text",       "Nowhere.text", "Caption.nosuchproperty", "NoDot"};

TEST(FormState, PropertiesRoundTripByKind) {
  TTvIniFile ini;
  {
    TPropertyWindow w;
    w.check->setChecked(true);
    w.spin->setValue(-42);
    w.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w.label->setText("Hello, world");
    w.edit->setEchoMode(QLineEdit::Password);
    w.real->setValue(14.0255);
    w.action->setChecked(true);
    QFont f = w.label->font();
    f.setBold(true);
    f.setPointSize(13);
    w.label->setFont(f);
    w.combo->setCurrentIndex(1);
    SaveProperties(w.window.get(), ini, kProperties);
  }
  const struct {
    const char* key;
    const char* text;
  } stored[] = {
      {"ShowBox_Checked", "True"},       {"Count_value", "-42"},        {"Caption_alignment", "[AlignTrailing,AlignVCenter]"},
      {"Caption_text", "Hello, world"},  {"Edit_echoMode", "Password"}, {"Real_value", "14.0255"},
      {"QSOEntryMenu_Checked", "True"},  {"Mode_Text", "SSB"},
  };
  for (const auto& s : stored) EXPECT_EQ(ini.ReadString("MainForm", s.key, "<none>"), s.text) << s.key;
  EXPECT_TRUE(ini.ReadString("MainForm", "Caption_font", "").contains(",13,B,"));
  EXPECT_EQ(ini.ReadString("MainForm", "Nowhere_text", "<none>"), "<none>");

  TPropertyWindow w;
  RestoreProperties(w.window.get(), ini, kProperties);
  EXPECT_TRUE(w.check->isChecked());
  EXPECT_EQ(w.spin->value(), -42);
  EXPECT_EQ(w.label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
  EXPECT_EQ(w.label->text(), "Hello, world");
  EXPECT_EQ(w.edit->echoMode(), QLineEdit::Password);
  EXPECT_DOUBLE_EQ(w.real->value(), 14.0255);
  EXPECT_TRUE(w.action->isChecked());
  EXPECT_TRUE(w.label->font().bold());
  EXPECT_EQ(w.label->font().pointSize(), 13);
  EXPECT_EQ(w.combo->currentText(), "SSB");
}

TEST(FormState, ComponentNamesIgnoreLetterCase) {
  // The view file spells some menu items in another letter case than the window does.
  const QStringList properties{"qsoentryMENU.Checked"};
  TTvIniFile ini;
  {
    TPropertyWindow w;
    w.action->setChecked(true);
    SaveProperties(w.window.get(), ini, properties);
  }
  EXPECT_EQ(ini.ReadString("MainForm", "qsoentryMENU_Checked", "<none>"), "True");
  TPropertyWindow w;
  RestoreProperties(w.window.get(), ini, properties);
  EXPECT_TRUE(w.action->isChecked());
}

TEST(FormState, RestoredTextsConvertLikeTheOriginal) {
  const struct {
    const char* key;
    const char* text;
  } cases[] = {
      {"ShowBox_Checked", "TRUE"},       // identifiers ignore letter case
      {"Count_value", "twelve"},        // an integer that does not convert is 0
      {"Caption_alignment", "[ alignhcenter , AlignBottom, Bogus ]"},  // unknown identifiers ignored
      {"Edit_echoMode", "NoSuchMode"},   // no match leaves the value
      {"Real_value", "3,5"},             // "," is not the decimal mark here: left alone
      {"Mode_Text", "RTTY"},             // not in the list: the first item
  };
  TTvIniFile ini;
  for (const auto& c : cases) ini.WriteString("MainForm", c.key, c.text);
  TPropertyWindow w;
  w.spin->setValue(7);
  w.real->setValue(1.25);
  w.combo->setCurrentIndex(2);
  w.edit->setEchoMode(QLineEdit::NoEcho);
  RestoreProperties(w.window.get(), ini, kProperties);
  EXPECT_TRUE(w.check->isChecked());
  EXPECT_EQ(w.spin->value(), 0);
  EXPECT_EQ(w.label->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
  EXPECT_EQ(w.edit->echoMode(), QLineEdit::NoEcho);
  EXPECT_DOUBLE_EQ(w.real->value(), 1.25);
  EXPECT_EQ(w.combo->currentIndex(), 0);
}

TEST(FormState, CheckListsStoreCheckedTexts) {
  const QChar saved = DecimalSeparator();
  SetDecimalSeparator(',');
  QListWidget box;
  for (const char* text : {"1,8", "3,5", "7", "14"}) {
    auto* item = new QListWidgetItem(text, &box);
    item->setCheckState(Qt::Unchecked);
  }
  box.item(1)->setCheckState(Qt::Checked);
  box.item(3)->setCheckState(Qt::Checked);
  TTvIniFile ini;
  WriteCheckList(ini, "Bands", "Checked", &box);
  EXPECT_EQ(ini.Lines(), (QStringList{"[Bands]", "Checked=2", "3,5", "14"}));

  ini.WriteStrings("Bands", "Checked", {"1.8", "7"});  // stored where "." was the separator
  box.item(1)->setCheckState(Qt::Unchecked);
  box.item(3)->setCheckState(Qt::Unchecked);
  ReadCheckList(ini, "Bands", "Checked", '.', &box);
  EXPECT_EQ(box.item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(box.item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(box.item(2)->checkState(), Qt::Checked);
  SetDecimalSeparator(saved);
}

TEST(FormState, ShowAndCloseMarkTheMenuItemAndToolButton) {
  auto main = Window("MainForm");
  const auto action = [&](const char* name) {
    auto* a = new QAction(main.get());
    a->setObjectName(name);
    a->setCheckable(true);
    return a;
  };
  QAction* menu = action("ClusterMenu");
  QAction* contestMenu = action("ClusterContestMenu");
  QAction* mainMenu = action("MainMenu");
  auto* button = new QToolButton(main.get());
  button->setObjectName("ClusterButton");
  auto* checkable = new QToolButton(main.get());
  checkable->setObjectName("MultContestButton");
  checkable->setCheckable(true);
  SetMainWindow(main.get());

  TMessageRecorder messages;
  TTvIniFile ini;
  auto cluster = Window("ClusterForm");
  FormState(cluster.get(), ini, TFormStateMode::Show);
  EXPECT_TRUE(menu->isChecked());
  EXPECT_TRUE(button->isDown());
  EXPECT_FALSE(contestMenu->isChecked());
  FormState(cluster.get(), ini, TFormStateMode::Close);
  EXPECT_FALSE(menu->isChecked());
  EXPECT_FALSE(button->isDown());

  SetContestConfiguration(true);
  FormState(cluster.get(), ini, TFormStateMode::Show);
  EXPECT_TRUE(contestMenu->isChecked());
  EXPECT_FALSE(menu->isChecked());
  auto mult = Window("MultContestForm");  // a contest window keeps its own name
  FormState(mult.get(), ini, TFormStateMode::Show);
  EXPECT_TRUE(checkable->isChecked());
  SetContestConfiguration(false);

  FormState(main.get(), ini, TFormStateMode::Show);  // the main window marks nothing
  EXPECT_FALSE(mainMenu->isChecked());
  auto orphan = Window("NoMenuForm");  // missing item and button are skipped
  FormState(orphan.get(), ini, TFormStateMode::Show);
  EXPECT_TRUE(messages.Messages().empty());

  FormState(nullptr, ini, TFormStateMode::Close);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Error Close ");
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");
  SetMainWindow(nullptr);
}

TEST(FormState, CreateAndDestroyRestoreAndSaveTheWindow) {
  TTvIniFile ini;
  const QStringList properties{"ShowBox.checked"};
  {
    auto w = Window("CWForm");
    auto* box = new QCheckBox(w.get());
    box->setObjectName("ShowBox");
    box->setChecked(true);
    w->setGeometry(30, 40, 250, 150);
    FormState(w.get(), ini, TFormStateMode::Destroy, properties);
  }
  EXPECT_EQ(ini.ReadString("CWForm", "ShowBox_checked", ""), "True");
  auto w = Window("CWForm");
  auto* box = new QCheckBox(w.get());
  box->setObjectName("ShowBox");
  FormState(w.get(), ini, TFormStateMode::Create, properties);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(w->geometry(), QRect(30, 40, 250, 150));
}

TEST(WindowNames, MenuAndButtonNames) {
  const struct {
    const char* window;
    bool contest;
    const char* menu;
    const char* button;
  } cases[] = {
      {"ClusterForm", false, "ClusterMenu", "ClusterButton"},
      {"ClusterForm", true, "ClusterContestMenu", "ClusterContestButton"},
      {"ScoreContestForm", true, "ScoreContestMenu", "ScoreContestButton"},
      {"FormatForm", false, "Menu", "Button"},  // the base ends at the first "Form"
      {"Clock", false, "ClockMenu", "ClockButton"},
  };
  for (const auto& c : cases) {
    SetContestConfiguration(c.contest);
    EXPECT_EQ(WindowMenuName(c.window), c.menu) << c.window;
    EXPECT_EQ(WindowButtonName(c.window), c.button) << c.window;
  }
  SetContestConfiguration(false);
}

}  // namespace
