// The QSO entry window on the offscreen platform: key events as the window system delivers
// them (a Cyrillic layout's text with the physical key's scan code) reach the entry's rules,
// and the window shows what they computed.
#include "app/LogContext.h"
#include "callsign/FndCall.h"
#include "log/DataMod.h"
#include "qso/QsoEntry.h"
#include "qso/ui/QsoEntryForm.h"
#include "qso/ui/ChoiceListDialog.h"
#include "qso/ui/KeyboardGroup.h"
#include "qso/ui/SetFieldsDialog.h"
#include "common/DataFolder.h"
#include "settings/LanguageFile.h"
#include "settings/TvIniFile.h"
#include "settings/ui/WidgetTranslator.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>

namespace {

void Press(QWidget* w, int key, std::uint32_t scan, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, scan, 0, 0, text);
  QApplication::sendEvent(w, &release);
}

// Answers the next modal "Set fields" dialog: `fill` sets its controls, then OK.
void AnswerSetFields(std::function<void(TSetFieldsDialog*)> fill) {
  QTimer::singleShot(0, [fill] {
    auto* d = qobject_cast<TSetFieldsDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    fill(d);
    d->accept();
  });
}

// The country list and a log context with the read-only band plan, as each window test
// needs them; `main` holds the home position when a test sets one.
bool CreateContext(TLogContext& context, TTvIniFile* main = nullptr) {
  if (!LoadCountryList(CountryListPath())) return false;
  TLogContextSettings s;
  s.main = main;
  s.readOnlyPlan = true;
  return context.Create(s);
}

QAction* MenuItem(TQsoEntryForm& form, QWidget* component, const char* name) {
  return form.MenuFor(component)->findChild<QAction*>(name);
}

TEST(QsoEntryForm, CyrillicLayoutTypesALatinCallAndCtrlEnterLogsIt) {
  TTestDataFolder folder;
  TTvIniFile main(folder.File("tovak.ini")), view(folder.File("tovak_view.ini"));
  main.WriteString("MainSetup", "LatitudeGr", "55");
  main.WriteString("MainSetup", "LongitudeGr", "37");
  TLogContext context;
  ASSERT_TRUE(CreateContext(context, &main));
  QString error;
  ASSERT_TRUE(context.DataMod().CreateNewLog(folder.File("Log/w.tvk"), &error)) << error.toStdString();
  TEntryRadioState radio;
  context.Entry().Radio = StateRadio(&radio);
  TMessageRecorder messages;

  TQsoEntryForm form(context.Entry(), &view, TStatusLooks());
  form.show();
  QLineEdit* call = form.Edit(TQsoEntry::kCall);
  call->setFocus();
  // "КФ1ФИС" on the Russian layout is the keys of "RA1ABC".
  const struct {
    int key;
    std::uint32_t scan;
    const char* text;
  } keys[] = {{0x41a, 27, "к"}, {0x424, 38, "ф"}, {Qt::Key_1, 10, "1"}, {0x424, 38, "ф"}, {0x418, 56, "и"}, {0x421, 54, "с"}};
  for (const auto& k : keys) Press(call, k.key, k.scan, QString::fromUtf8(k.text));
  EXPECT_EQ(call->text(), "RA1ABC");
  EXPECT_TRUE(form.InfoLabel("CountryLabel")->text().startsWith("UA: ")) << form.InfoLabel("CountryLabel")->text().toStdString();
  EXPECT_FALSE(form.InfoLabel("AzDistLabel")->text().isEmpty());
  // Not a call-sign character: refused with the message, nothing typed.
  Press(call, Qt::Key_Equal, 21, "=");
  EXPECT_EQ(call->text(), "RA1ABC");
  ASSERT_EQ(messages.Texts(), QStringList{"Wrong letter"});
  // The status of a new country is painted on the call edit.
  EXPECT_EQ(context.Entry().Status(), 4);
  EXPECT_EQ(form.InfoLabel("FreqLabel")->text(), "14.000");
  EXPECT_EQ(form.InfoLabel("BandLabel")->text(), "20M");

  Press(call, Qt::Key_Return, 36, "\r", Qt::ControlModifier);
  TTarnTable& log = context.DataMod().LogTable;
  ASSERT_EQ(log.RecordCount(), 1);
  EXPECT_EQ(log.FieldByName("Call")->AsString(), "RA1ABC");
  EXPECT_EQ(call->text(), "");
  EXPECT_TRUE(form.InfoLabel("CountryLabel")->text().isEmpty());

  // Edit mode: sky blue and its caption; Escape back to silver.
  Press(call, 0x419, 24, QString::fromUtf8("й"), Qt::ControlModifier);  // Ctrl and the key of "Q"
  EXPECT_EQ(call->text(), "RA1ABC");
  EXPECT_EQ(form.Caption(), "Edit mode!");
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xA6, 0xCA, 0xF0));
  Press(call, Qt::Key_Escape, 9, "\x1b");
  EXPECT_EQ(call->text(), "");
  EXPECT_TRUE(form.Caption().startsWith("QSO Entry ("));
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
}

TEST(QsoEntryForm, PopupOptionsShowFieldsAndAreKept) {
  TTestDataFolder folder;
  TTvIniFile view(folder.File("tovak_view.ini"));
  TLogContext context;
  ASSERT_TRUE(CreateContext(context));
  {
    TQsoEntryForm form(context.Entry(), &view, TStatusLooks());
    form.show();
    int options = 0;
    for (QAction* a : form.PopupMenu()->actions()) options += a->isCheckable();
    EXPECT_EQ(options, 9);
    QLineEdit* iota = form.findChild<QLineEdit*>("Dop9Edit");
    ASSERT_TRUE(iota);
    EXPECT_FALSE(iota->isVisible());
    form.findChild<QAction*>("ShowMoreFields1Menu")->setChecked(true);
    EXPECT_TRUE(iota->isVisible());
    form.findChild<QAction*>("NextCallMenu")->setChecked(true);
    EXPECT_TRUE(form.Edit(TQsoEntry::kNextCall)->isVisible());
    // A left click on the frequency, mode or band label asks for "Select band and mode".
    QSignalSpy selectBandMode(&form, &TQsoEntryForm::SelectBandModeWanted);
    for (const char* name : {"FreqLabel", "ModeLabel", "BandLabel"})
      QTest::mouseClick(form.findChild<QLabel*>(name), Qt::LeftButton);
    QTest::mouseClick(form.findChild<QLabel*>("FreqLabel"), Qt::RightButton);
    EXPECT_EQ(selectBandMode.count(), 3);
    form.SaveSettings();
  }
  EXPECT_TRUE(view.ReadBool("QSOEntryForm", "ShowMoreFields1Menu.Checked", false));
  EXPECT_EQ(view.ReadInteger("QSO_Entry", "Dop9Edit_Tag", 0), 112);
  context.Entry().Options = TQsoEntryOptions{};
  // A call put into the entry while the window was closed (a spot taken from the cluster)
  // is still there when the window opens again.
  context.Entry().SetText(TQsoEntry::kCall, "VP8XX");
  TQsoEntryForm again(context.Entry(), &view, TStatusLooks());
  again.show();
  EXPECT_TRUE(again.findChild<QLineEdit*>("Dop9Edit")->isVisible());
  EXPECT_TRUE(again.findChild<QAction*>("NextCallMenu")->isChecked());
  EXPECT_EQ(again.Edit(TQsoEntry::kCall)->text(), "VP8XX");
}

TEST(QsoEntryForm, SetLogFieldRebindsAnEditRenamesAFixedCaptionAndBothAreKept) {
  TTestDataFolder folder;
  TTvIniFile view(folder.File("tovak_view.ini"));
  TLogContext context;
  ASSERT_TRUE(CreateContext(context));
  TMessageRecorder messages;
  TQsoEntry& entry = context.Entry();
  const int qthIndex = entry.IndexOfComponent("Dop2Edit");
  {
    TQsoEntryForm form(entry, &view, TStatusLooks());
    form.show();
    QLineEdit* qth = form.Edit(qthIndex);
    // Only edits bound above 100 and the fixed captions can be set.
    EXPECT_FALSE(MenuItem(form, form.Edit(TQsoEntry::kCall), "SetLogFieldMenu")->isEnabled());
    EXPECT_FALSE(MenuItem(form, form.Edit(TQsoEntry::kNextCall), "SetLogFieldMenu")->isEnabled());
    EXPECT_FALSE(MenuItem(form, form.InfoLabel("CountryLabel"), "SetLogFieldMenu")->isEnabled());
    EXPECT_TRUE(MenuItem(form, form.InfoLabel("FreqCaptionLabel"), "SetLogFieldMenu")->isEnabled());
    // A right click in an edit opens the window's menu for that edit.
    for (QLineEdit* edit : {form.Edit(TQsoEntry::kCall), qth}) {
      QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3), edit->mapToGlobal(QPoint(3, 3)));
      QApplication::sendEvent(edit, &click);
      EXPECT_TRUE(form.PopupMenu()->isVisible());
      EXPECT_EQ(form.PopupMenu()->findChild<QAction*>("SetLogFieldMenu")->isEnabled(), edit == qth);
      form.PopupMenu()->hide();
    }

    // QTH re-bound to IOTA (free while its own edit is hidden), with a caption and tab order.
    QStringList offered;
    AnswerSetFields([&offered](TSetFieldsDialog* d) {
      for (int i = 0; i < d->FieldBox()->count(); ++i) offered << d->FieldBox()->itemText(i);
      EXPECT_EQ(d->Field(), "QTH");
      EXPECT_EQ(d->Caption(), "QTH");
      d->FieldBox()->setCurrentText("IOTA");
      d->CaptionEdit()->setText("Island");
      d->TabOrderBox()->setValue(30);
    });
    MenuItem(form, qth, "SetLogFieldMenu")->trigger();
    EXPECT_TRUE(offered.contains("QTH"));
    EXPECT_TRUE(offered.contains("IOTA"));
    EXPECT_FALSE(offered.contains("Name"));  // Dop1Edit has it
    EXPECT_FALSE(offered.contains("Call"));
    EXPECT_EQ(entry.FieldEdit("IOTA"), qthIndex);
    EXPECT_EQ(entry.FieldEdit("QTH"), -1);
    EXPECT_EQ(form.InfoLabel("Dop2EditLabel")->text(), "Island");
    EXPECT_EQ(entry.Field(qthIndex).tabOrder, 30);
    // The IOTA reactions: upper case, six characters at most.
    qth->setText("eu-005x");
    EXPECT_EQ(qth->text(), "EU-005");
    EXPECT_TRUE(messages.Texts().isEmpty());
    // Showing the IOTA edit too makes two visible edits on one field.
    form.findChild<QAction*>("ShowMoreFields1Menu")->setChecked(true);
    ASSERT_EQ(messages.Messages().size(), 1u);
    EXPECT_EQ(messages.Messages()[0].text, "QSO Entry:\nField IOTA is dupe!");
    EXPECT_EQ(messages.Messages()[0].caption, "Warning!");

    // A fixed caption label: the caption only.
    AnswerSetFields([](TSetFieldsDialog* d) {
      EXPECT_EQ(d->FieldBox(), nullptr);
      EXPECT_EQ(d->Caption(), "Freq:");
      d->CaptionEdit()->setText("QRG:");
    });
    MenuItem(form, form.InfoLabel("FreqCaptionLabel"), "SetLogFieldMenu")->trigger();
    EXPECT_EQ(form.InfoLabel("FreqCaptionLabel")->text(), "QRG:");
    form.SaveSettings();
  }
  EXPECT_EQ(view.ReadInteger("QSO_Entry", "Dop2Edit_Tag", 0), 112);
  EXPECT_EQ(view.ReadString("QSO_Entry", "Dop2EditLabel_Caption", ""), "Island");
  EXPECT_EQ(view.ReadString("QSO_Entry", "FreqCaptionLabel_Caption", ""), "QRG:");
  // A new entry reads the binding back; the window its captions.
  TLogContext again;
  ASSERT_TRUE(CreateContext(again));
  TQsoEntryForm form(again.Entry(), &view, TStatusLooks());
  EXPECT_EQ(again.Entry().Field(qthIndex).tag, 112);
  EXPECT_EQ(form.InfoLabel("Dop2EditLabel")->text(), "Island");
  EXPECT_EQ(form.InfoLabel("FreqCaptionLabel")->text(), "QRG:");
}

TEST(QsoEntryForm, FontsAndColoursOfComponentsAreKeptInTheViewSettings) {
  TTestDataFolder folder;
  TTvIniFile view(folder.File("tovak_view.ini"));
  TLogContext context;
  ASSERT_TRUE(CreateContext(context));
  const QColor teal(0x12, 0x80, 0x80), sand(0xE0, 0xD0, 0xA0);
  QFont big("DejaVu Serif");
  big.setPointSize(24);
  QFont small("DejaVu Sans Mono");
  small.setPointSize(8);
  small.setItalic(true);
  {
    TQsoEntryForm form(context.Entry(), &view, TStatusLooks());
    form.show();
    QLineEdit* name = form.findChild<QLineEdit*>("Dop1Edit");
    const int heightBefore = name->height();
    // Cancelled dialogs change nothing.
    form.ChooseFont = [](const QFont&) { return std::optional<QFont>(); };
    form.ChooseColor = [](const QColor&) { return QColor(); };
    MenuItem(form, name, "FontMenu")->trigger();
    MenuItem(form, name, "ColorMenu")->trigger();
    form.SaveSettings();
    EXPECT_EQ(view.ReadString("QSO_Entry", "Dop1Edit", ""), "");
    EXPECT_EQ(view.ReadString("QSO_Entry", "Dop1Edit_Color", ""), "");

    // "Set all fonts": every label, edit and panel; the rows grow with the font.
    form.ChooseFont = [&big](const QFont&) { return std::optional<QFont>(big); };
    MenuItem(form, form.InfoLabel("CountryLabel"), "SetAllFontsMenu")->trigger();
    for (const char* c : {"Dop1Edit", "Dop1EditLabel", "CountryLabel", "BottomPanel0", "FreqCaptionLabel"})
      EXPECT_EQ(form.findChild<QWidget*>(c)->font().pointSize(), 24) << c;
    EXPECT_GT(name->height(), heightBefore);
    // "Font" and "Color": the component under the mouse only.
    form.ChooseFont = [&small](const QFont&) { return std::optional<QFont>(small); };
    MenuItem(form, form.InfoLabel("CountryLabel"), "FontMenu")->trigger();
    EXPECT_EQ(form.InfoLabel("CountryLabel")->font().pointSize(), 8);
    EXPECT_EQ(form.InfoLabel("AzDistLabel")->font().pointSize(), 24);
    form.ChooseColor = [&teal](const QColor&) { return teal; };
    MenuItem(form, name, "ColorMenu")->trigger();
    EXPECT_EQ(name->palette().color(QPalette::Base), teal);
    EXPECT_NE(form.findChild<QLineEdit*>("Dop2Edit")->palette().color(QPalette::Base), teal);
    // The window's own colour replaces silver outside edit mode.
    form.ChooseColor = [&sand](const QColor&) { return sand; };
    MenuItem(form, &form, "ColorMenu")->trigger();
    EXPECT_EQ(form.palette().color(QPalette::Window), sand);
    form.SaveSettings();
  }
  EXPECT_FALSE(view.ReadString("QSO_Entry", "CountryLabel", "").isEmpty());
  EXPECT_FALSE(view.ReadString("QSO_Entry", "Dop1Edit_Color", "").isEmpty());
  TQsoEntryForm form(context.Entry(), &view, TStatusLooks());
  form.show();
  const QFont country = form.InfoLabel("CountryLabel")->font();
  EXPECT_EQ(country.family(), small.family());
  EXPECT_EQ(country.pointSize(), 8);
  EXPECT_TRUE(country.italic());
  EXPECT_EQ(form.findChild<QWidget*>("Dop3Edit")->font().pointSize(), 24);
  EXPECT_EQ(form.findChild<QWidget*>("BottomPanel2")->font().family(), big.family());
  EXPECT_EQ(form.findChild<QLineEdit*>("Dop1Edit")->palette().color(QPalette::Base), teal);
  EXPECT_EQ(form.palette().color(QPalette::Window), sand);
}

TEST(QsoEntryForm, DoubleClickInTheStateFieldChoosesFromTheCountrysStates) {
  TTestDataFolder folder;
  TLogContext context;
  ASSERT_TRUE(CreateContext(context));
  QString error;
  ASSERT_TRUE(context.DataMod().OpenAuxTables(&error)) << error.toStdString();
  TTarnTable& primary = context.DataMod().PrimaryAreasTable;
  for (const char* code : {"SP", "MA", "KL"}) {
    primary.Append();
    primary.FieldByName("Country")->SetAsString("UA");
    primary.FieldByName("Code")->SetAsString(code);
    primary.Post();
  }
  TQsoEntryForm form(context.Entry(), nullptr, TStatusLooks());
  form.show();
  context.Entry().SetText(TQsoEntry::kCall, "RA1ABC");
  QLineEdit* state = form.findChild<QLineEdit*>("Dop3Edit");
  ASSERT_EQ(context.Entry().FieldEdit("State"), context.Entry().IndexOfComponent("Dop3Edit"));
  state->setText("MA");
  const auto answer = [](bool ok, QStringList* codes, QString* title, int* startRow) {
    QTimer::singleShot(0, [=] {
      auto* d = qobject_cast<TChoiceListDialog*>(QApplication::activeModalWidget());
      ASSERT_TRUE(d);
      *title = d->windowTitle();
      *startRow = d->Table()->currentRow();
      for (int r = 0; r < d->Table()->rowCount(); ++r) *codes << d->Table()->item(r, 0)->text();
      d->Table()->selectRow(2);
      ok ? d->accept() : d->reject();
    });
  };
  QStringList codes;
  QString title;
  int startRow = -1;
  answer(false, &codes, &title, &startRow);
  QTest::mouseDClick(state, Qt::LeftButton);
  EXPECT_EQ(title, "States/Oblast/etc.");
  EXPECT_EQ(codes, (QStringList{"KL", "MA", "SP"}));
  EXPECT_EQ(startRow, 1);  // on the field's value
  EXPECT_EQ(state->text(), "MA");  // cancelled
  codes.clear();
  answer(true, &codes, &title, &startRow);
  QTest::mouseDClick(state, Qt::LeftButton);
  EXPECT_EQ(state->text(), "SP");
  EXPECT_EQ(context.Entry().FieldText("State"), "SP");
}

TEST(QsoEntryForm, RussianLanguageFileCoversTheWindowItsDialogsAndMessages) {
  TTestDataFolder folder;
  TLogContext context;
  ASSERT_TRUE(CreateContext(context));
  auto russian = std::make_shared<TLanguageFile>();
  ASSERT_TRUE(russian->Load(ProgramPath("Language/Russian.lng")));
  // Texts that read the same in Russian.
  const QStringList same = {"QTH", "IOTA"};

  // The English texts of every caption and menu item, by component.
  QHash<QString, QString> english;
  {
    TQsoEntryForm plain(context.Entry(), nullptr, TStatusLooks());
    for (QLabel* l : plain.findChildren<QLabel*>())
      if (l->objectName().endsWith("EditLabel") || l->objectName().endsWith("CaptionLabel")) english[l->objectName()] = l->text();
    for (QAction* a : plain.PopupMenu()->actions())
      if (!a->isSeparator()) english[a->objectName()] = a->text();
  }
  ASSERT_GT(english.size(), 30);

  SetCurrentLanguage(russian);
  struct Reset {
    ~Reset() { SetCurrentLanguage(nullptr); }
  } reset;
  TQsoEntryForm form(context.Entry(), nullptr, TStatusLooks());
  TranslateWidgetTree(&form, *russian);  // as the main window does with a tool window
  form.show();
  const auto untranslated = [&] {
    QStringList out;
    for (QLabel* l : form.findChildren<QLabel*>())
      if (english.contains(l->objectName()) && !same.contains(l->text()) && l->text() == english[l->objectName()])
        out << l->text();
    for (QAction* a : form.PopupMenu()->actions())
      if (english.contains(a->objectName()) && a->text() == english[a->objectName()]) out << a->text();
    return out;
  };
  EXPECT_EQ(untranslated(), QStringList());
  // Captions set again when fields are shown stay in the language.
  form.findChild<QAction*>("ShowMoreFields1Menu")->setChecked(true);
  form.findChild<QAction*>("ShowMoreFields2Menu")->setChecked(true);
  EXPECT_EQ(untranslated(), QStringList());
  EXPECT_EQ(form.InfoLabel("Dop8EditLabel")->text(), QString::fromUtf8("Инфо"));
  EXPECT_TRUE(form.Caption().startsWith(QString::fromUtf8("Ввод QSO ("))) << form.Caption().toStdString();
  // The dialogs.
  QString title;
  AnswerSetFields([&title](TSetFieldsDialog* d) { title = d->windowTitle(); });
  MenuItem(form, form.findChild<QLineEdit*>("Dop1Edit"), "SetLogFieldMenu")->trigger();
  EXPECT_EQ(title, QString::fromUtf8("Настройка полей"));
  // The messages and display texts the window shows.
  QStringList missing;
  for (const char* text :
       {"Wrong letter", "Field \"State\" is not finding for this country!", "Field \"County\" is not finding for this state!",
        "Field \"IOTA\" not valid!", "Error save to log!", "Error save Name", "Invalid IOTA", "File ContestID.dat not found!",
        "Edit mode!", "Big digit... change freq format", "Sun up all day", "Sun down all day", "States/Oblast/etc.",
        "County/RDA/etc.", "ContestID", "Warning!", "Error!", "Save QSO"})
    if (russian->Translate(text) == text) missing << text;
  EXPECT_EQ(missing, QStringList());
}

TEST(QsoEntryForm, HeadingPanelTurnsTheRotorAndNameFieldsSwitchTheKeyboardGroup) {
  TTestDataFolder folder;
  TTvIniFile main(folder.File("tovak.ini"));
  main.WriteString("MainSetup", "LatitudeGr", "50");
  main.WriteString("MainSetup", "LongitudeGr", "7");
  TLogContext context;
  ASSERT_TRUE(CreateContext(context, &main));
  TQsoEntry& entry = context.Entry();
  bool rotorUp = false;
  std::vector<double> turns;
  entry.Hooks.rotorConnected = [&rotorUp] { return rotorUp; };
  entry.Hooks.turnRotor = [&turns](double azimuth) { turns.push_back(azimuth); };
  entry.Options.switchToRussian = true;

  TQsoEntryForm form(entry, nullptr, TStatusLooks());
  QStringList groups;
  form.SwitchGroup = [&groups](const QString& group) {
    groups << group;
    return true;
  };
  form.show();
  QLabel* heading = form.findChild<QLabel*>("BottomPanel1");
  ASSERT_TRUE(heading);
  // No call: nothing to turn to.
  rotorUp = true;
  QTest::mouseClick(heading, Qt::LeftButton);
  EXPECT_TRUE(turns.empty());

  form.Edit(TQsoEntry::kCall)->setText("RA1ABC");
  const TStationTexts& station = entry.Station();
  ASSERT_TRUE(station.hasHeading);
  // Rotor link down: the click does nothing.
  rotorUp = false;
  QTest::mouseClick(heading, Qt::LeftButton);
  EXPECT_TRUE(turns.empty());
  // Left button the short path, right button the long path; the panel is green while the link is up.
  rotorUp = true;
  QTest::mouseClick(heading, Qt::LeftButton);
  QTest::mouseClick(heading, Qt::RightButton);
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_DOUBLE_EQ(turns[0], station.shortPath);
  EXPECT_DOUBLE_EQ(turns[1], station.longPath);
  EXPECT_NEAR(std::fmod(turns[0] + 180, 360), turns[1], 1e-9);
  entry.RadioChanged();
  EXPECT_EQ(heading->palette().color(QPalette::Window), QColor(Qt::green));

  // Entering and leaving the name field of a Russian station: the Russian group, then US English.
  QLineEdit* name = form.findChild<QLineEdit*>("Dop1Edit");
  QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
  QApplication::sendEvent(name, &in);
  QApplication::sendEvent(name, &out);
  EXPECT_EQ(groups, (QStringList{KeyboardGroupName(true), KeyboardGroupName(false)}));
  EXPECT_EQ(groups, (QStringList{"Russian", "English (US)"}));
  // Another country: the layout stays.
  groups.clear();
  form.Edit(TQsoEntry::kCall)->setText("K1ABC");
  QApplication::sendEvent(name, &in);
  QApplication::sendEvent(name, &out);
  EXPECT_TRUE(groups.isEmpty());
}

}  // namespace

namespace {

// Ctrl+Enter on a text that is no call sign opens a question over the entry window without
// waiting in the key press; nothing is saved until "Yes", which saves the contact then.
TEST(QsoEntryForm, OddCallQuestionDoesNotBlockAndYesSaves) {
  TTestDataFolder folder;
  TTvIniFile main(folder.File("tovak.ini"));
  TLogContext context;
  ASSERT_TRUE(CreateContext(context, &main));
  QString error;
  ASSERT_TRUE(context.DataMod().CreateNewLog(folder.File("Log/o.tvk"), &error)) << error.toStdString();
  TEntryRadioState radio;
  context.Entry().Radio = StateRadio(&radio);
  TMessageRecorder messages;
  TQsoEntryForm form(context.Entry(), nullptr, TStatusLooks());
  form.show();
  QLineEdit* call = form.Edit(TQsoEntry::kCall);
  call->setFocus();
  for (int answer : {QMessageBox::No, QMessageBox::Yes}) {
    QTest::keyClicks(call, "123");
    QTest::keyClick(call, Qt::Key_Return, Qt::ControlModifier);  // returns at once
    QMessageBox* box = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "OddCallQuestion" && w->isVisible()) box = qobject_cast<QMessageBox*>(w);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(context.DataMod().LogTable.RecordCount(), 0);
    box->done(answer);
    QApplication::processEvents();
    if (answer == QMessageBox::No) {
      EXPECT_EQ(context.DataMod().LogTable.RecordCount(), 0);
      context.Entry().ClearFields();
    }
  }
  EXPECT_EQ(context.DataMod().LogTable.RecordCount(), 1);
  EXPECT_EQ(context.DataMod().LogTable.FieldByName("Call")->AsString(), "123");
}

}  // namespace
