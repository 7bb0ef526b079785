// The cluster's windows on their own: the text view's wrap, selection and addresses; the
// send-spot dialog; the server list and script editors; the spot machine window writing
// its settings; the cluster view's sorting and keys; the band map's keys, button
// frequency, auto insert and drag.
#include "cluster/SpotMachine.h"
#include "cluster/ui/BandMapPanel.h"
#include "cluster/ui/ClusterView.h"
#include "cluster/ui/SendSpotDialog.h"
#include "cluster/ui/SpotMachinePanel.h"
#include "cluster/ui/SpotTableModel.h"
#include "cluster/ui/TelnetAddressForm.h"
#include "cluster/ui/TelnetScriptForm.h"
#include "cluster/ui/TvMemo.h"
#include "settings/TvIniFile.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// With TOVAK_SCREENSHOT_DIR set, a window is saved as a picture there.
void Shot(QWidget* w, const char* name) {
  const QString dir = qEnvironmentVariable("TOVAK_SCREENSHOT_DIR");
  if (!dir.isEmpty()) w->grab().save(dir + "/" + name + ".png");
}

TEST(TvMemo, WordsAndAddresses) {
  struct Case {
    const char* line;
    int column;
    const char* word;
    const char* url;
  } cases[] = {
      {"see http://example.org/dx now", 8, "http://example.org/dx", "http://example.org/dx"},
      {"www.example.org", 0, "www.example.org", "http://www.example.org"},
      {"get ftp.example.org/x", 21, "ftp.example.org/x", "ftp://ftp.example.org/x"},
      {"ftp://files.example.org", 3, "ftp://files.example.org", "ftp://files.example.org"},
      {"HTTP://EXAMPLE.ORG", 2, "HTTP://EXAMPLE.ORG", "HTTP://EXAMPLE.ORG"},
      {"a www. b", 3, "www.", ""},  // a prefix alone is no address
      {"JA1ABC CQ", 2, "JA1ABC", ""},
      {"", 0, "", ""},
  };
  for (const Case& c : cases) {
    const QString line = QString::fromLatin1(c.line);
    const auto [from, to] = TTvMemo::WordAt(line, c.column);
    const QString word = line.mid(from, to - from);
    EXPECT_EQ(word, c.word) << c.line;
    EXPECT_EQ(TTvMemo::UrlOfWord(word), c.url) << c.line;
  }
}

TEST(TvMemo, WrapSelectionAndDoubleClick) {
  TTvMemo memo;
  memo.resize(200, 30);  // one row high: the scroll range counts the rows
  memo.show();
  const QString longLine = QString("DX de W3LPL:     14025.0  JA1ABC       CQ up 2 and a long comment 1234Z");
  memo.SetLines({"first", longLine, "last line"});
  // Wrapped: no horizontal scrolling, more rows than lines.
  EXPECT_EQ(memo.horizontalScrollBar()->maximum(), 0);
  const int wrappedRows = memo.verticalScrollBar()->maximum() + memo.verticalScrollBar()->pageStep();
  memo.SetWordWrap(false);
  EXPECT_GT(memo.horizontalScrollBar()->maximum(), 0);
  const int plainRows = memo.verticalScrollBar()->maximum() + memo.verticalScrollBar()->pageStep();
  EXPECT_GT(wrappedRows, plainRows);

  memo.SelectAll();
  EXPECT_EQ(memo.SelectedText(), "first\n" + longLine + "\nlast line");

  // A double click selects the word under the mouse and reports its line.
  memo.SetWordWrap(true);
  memo.verticalScrollBar()->setValue(0);
  QSignalSpy doubled(&memo, &TTvMemo::LineDoubleClicked);
  QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, QPoint(8, memo.fontMetrics().height() / 2));
  ASSERT_EQ(doubled.count(), 1);
  EXPECT_EQ(doubled.at(0).at(0).toString(), "first");
  EXPECT_EQ(memo.SelectedText(), "first");
  // A drag selects from the press to the mouse.
  const int h = memo.fontMetrics().height();
  QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, QPoint(1, h / 2));
  QMouseEvent move(QEvent::MouseMove, QPointF(memo.fontMetrics().horizontalAdvance("fir") + 1, h / 2),
                   memo.viewport()->mapToGlobal(QPointF(0, 0)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(memo.viewport(), &move);
  EXPECT_EQ(memo.SelectedText(), "fir");
}

TEST(SendSpotDialog, SendsOnlyWithCallAndFrequency) {
  TSendSpotDialog dialog("Send spot via telnet", {"", 14025.0, ""});
  dialog.show();
  auto* call = dialog.findChild<QLineEdit*>("CallEdit");
  auto* freq = dialog.findChild<QLineEdit*>("FreqEdit");
  auto* info = dialog.findChild<QLineEdit*>("InfoEdit");
  ASSERT_TRUE(call && freq && info);
  EXPECT_EQ(freq->text(), "14025.0");
  QTest::keyClick(&dialog, Qt::Key_Return);  // no call yet: stays open
  EXPECT_TRUE(dialog.isVisible());
  call->setText(" ja1abc ");
  freq->setText("14180,5");
  info->setText("CQ up 2");
  Shot(&dialog, "sendspot");
  QTest::keyClick(&dialog, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TSpotToSend s = dialog.Spot();
  EXPECT_EQ(s.dxCall, "JA1ABC");
  EXPECT_DOUBLE_EQ(s.khz, 14180.5);
  EXPECT_EQ(s.info, "CQ up 2");

  TSendSpotDialog cancelled("Send spot via WWW cluster", {"VP8XX", 7010, ""});
  cancelled.show();
  QTest::keyClick(&cancelled, Qt::Key_Escape);
  EXPECT_EQ(cancelled.result(), QDialog::Rejected);
}

TEST(TelnetAddressForm, ImportDeleteAndTakeBack) {
  TTelnetAddressForm form({{"main", "dx.example.org", 7300, true}}, QDir::tempPath());
  form.AddFromText("  second node2.example.org 8000\nbroken host.example.org notaport\nthird 10.0.0.1 23\n");
  ASSERT_EQ(form.Grid()->rowCount(), 4);
  form.Grid()->setCurrentCell(1, 0);
  QTest::keyClick(&form, Qt::Key_Delete, Qt::ControlModifier);
  form.Grid()->item(2, 3)->setCheckState(Qt::Unchecked);
  Shot(&form, "telnetaddress");
  const std::vector<TTelnetServer> servers = form.Servers();
  ASSERT_EQ(servers.size(), 2u);  // the row without a port is not handed back
  EXPECT_EQ(servers[0].address, "dx.example.org");
  EXPECT_EQ(servers[1].name, "third");
  EXPECT_EQ(servers[1].port, 23);
  EXPECT_FALSE(servers[1].use);
  // A row whose port is not a port is not handed back.
  form.Grid()->item(0, 2)->setText("70000");
  EXPECT_EQ(form.Servers().size(), 1u);
}

TEST(TelnetScriptForm, EditsAreCappedAndEmptyPromptsDropped) {
  TTelnetScriptForm form({{"login:", "N0CALL"}, {QString(150, 'p'), "secret"}});
  form.Grid()->insertRow(2);
  form.Grid()->setItem(2, 1, new QTableWidgetItem("no prompt"));
  Shot(&form, "telnetscript");
  const std::vector<TScriptLine> script = form.Script();
  ASSERT_EQ(script.size(), 2u);
  EXPECT_EQ(script[0].response, "N0CALL");
  EXPECT_EQ(script[1].prompt.size(), 100);
  EXPECT_EQ(script[1].response, "secret");
}

TEST(SpotMachinePanel, WritesEveryChangeAtOnce) {
  TTestDataFolder folder;
  TTvIniFile main(folder.File("main.ini")), view(folder.File("view.ini"));
  main.WriteString("SpotMachine", "SoundNewCountryEdit", "/tmp/new-country.wav");
  TSpotMachine machine;
  QStringList played;
  QList<std::pair<bool, int>> polling;
  TSpotMachineHooks hooks;
  hooks.testSound = [&](const QString& f) { played << f; };
  hooks.webPolling = [&](bool on, int minutes) { polling.append({on, minutes}); };
  TSpotMachinePanel panel(machine, &main, &view, hooks);
  panel.findChild<QCheckBox*>("TelnetCheckBox")->setChecked(true);
  EXPECT_TRUE(view.ReadBool("SpotMachineForm", "TelnetCheckBox_Checked", false));
  panel.findChild<QCheckBox*>("WWWClusterCheckBox")->setChecked(true);
  EXPECT_TRUE(view.ReadBool("SpotMachineForm", "WWWClusterCheckBox_Checked", false));
  ASSERT_FALSE(polling.isEmpty());
  EXPECT_EQ(polling.last(), std::make_pair(true, 3));
  panel.findChild<QSpinBox*>("TimeIntervalEdit")->setValue(7);
  EXPECT_EQ(view.ReadInteger("SpotMachineForm", "TimeIntervalEdit_Value", 0), 7);
  EXPECT_EQ(polling.last(), std::make_pair(true, 7));

  // The "New Country" page: its tick and file, and "Test sound" plays the page's file.
  panel.ShowSoundPage(1);
  panel.findChild<QCheckBox*>("SoundNewCountryCheckBox")->setChecked(true);
  EXPECT_TRUE(main.ReadBool("SpotMachine", "SoundNewCountryCheckBox", false));
  panel.findChild<QLineEdit*>("AlertCallsignEdit")->setText("VP8XX;JA1ABC");
  EXPECT_EQ(main.ReadString("SpotMachine", "AlertCallsignEdit", ""), "VP8XX;JA1ABC");
  panel.findChild<QPushButton*>("TestSoundButton")->click();
  EXPECT_EQ(played, QStringList{"/tmp/new-country.wav"});
  EXPECT_EQ(panel.SoundTabs()->count(), 10);
  EXPECT_EQ(panel.StatusLabel()->text(), "Telnet not connect");
}

TEST(ClusterView, SortingAndKeys) {
  TSpotMachine machine;
  QSignalSpy messages(&machine, &TSpotMachine::Message);
  std::vector<TSpotRow> rows(3);
  rows[0].DXCall = "VP8XX", rows[0].Freq = 14012.5, rows[0].TimeOfGet = 3;
  rows[1].DXCall = "JA1ABC", rows[1].Freq = 21025, rows[1].TimeOfGet = 1;
  rows[2].DXCall = "DL1ABC", rows[2].Freq = 7010, rows[2].TimeOfGet = 2;
  int webFetches = 0;
  TClusterViewHooks hooks;
  hooks.rows = [&] { return rows; };
  hooks.webNow = [&] { ++webFetches; };
  TClusterView view(machine, hooks);
  view.resize(600, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  auto calls = [&] {
    QStringList out;
    for (const TSpotRow& r : view.Model().Rows()) out << r.DXCall;
    return out;
  };
  EXPECT_EQ(calls(), (QStringList{"JA1ABC", "DL1ABC", "VP8XX"}));  // reception order
  EXPECT_EQ(view.Table()->currentIndex().row(), 2);                 // the newest row
  QHeaderView* header = view.Table()->horizontalHeader();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(TSpotTableModel::Freq) + 5, header->height() / 2));
  EXPECT_EQ(calls(), (QStringList{"JA1ABC", "VP8XX", "DL1ABC"}));  // by frequency, descending after one command
  EXPECT_EQ(header->sortIndicatorSection(), int(TSpotTableModel::Freq));
  EXPECT_EQ(view.Model().headerData(TSpotTableModel::Freq, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
            QColor(Qt::blue));
  // A refresh keeps the chosen order.
  view.RefreshSpots();
  EXPECT_EQ(calls(), (QStringList{"JA1ABC", "VP8XX", "DL1ABC"}));

  // Alt+C on the Spots page fetches the web cluster; on the Telnet page it connects (here:
  // no server is marked Use).
  EXPECT_TRUE(view.HandleKey(Qt::Key_C, Qt::AltModifier));
  EXPECT_EQ(webFetches, 1);
  view.Pages()->setCurrentIndex(1);
  EXPECT_TRUE(view.HandleKey(Qt::Key_C, Qt::AltModifier));
  EXPECT_EQ(webFetches, 1);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(messages.at(0).at(0).toString(), "Telnet server not found!");
  EXPECT_TRUE(view.HandleKey(Qt::Key_D, Qt::AltModifier));
  EXPECT_FALSE(view.HandleKey(Qt::Key_F1, {}));
  view.Pages()->setCurrentIndex(0);
  EXPECT_FALSE(view.HandleKey(Qt::Key_D, Qt::AltModifier));  // Alt+D only on the Telnet page
}

TEST(BandMapPanel, KeysButtonFrequencyAutoInsertAndDrag) {
  TSpotRow spot;
  spot.DXCall = "JA1ABC";
  spot.Freq = 14025.05;
  double radio = 14025.0;
  std::vector<double> tuned;
  QStringList inserted, keys;
  TBandMapHooks hooks;
  hooks.rows = [&] { return std::vector<TSpotRow>{spot}; };
  hooks.radioKhz = [&] { return radio; };
  hooks.tune = [&](double khz) { tuned.push_back(khz); };
  hooks.autoInsert = [&](const TSpotRow& r) { inserted << r.DXCall; };
  hooks.connectTelnet = [&] { keys << "connect"; };
  hooks.webNow = [&] { keys << "web"; };
  hooks.clearSpots = [&] { keys << "clear"; };
  hooks.mainKey = [&](int key, Qt::KeyboardModifiers) { keys << QKeySequence(key).toString(); };
  TBandMapPanel panel(hooks, DefaultBandMapButtons(), {});
  panel.resize(300, 600);
  panel.show();
  panel.RefreshSpots();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

  EXPECT_TRUE(panel.HandleKey(Qt::Key_C, Qt::ControlModifier));
  EXPECT_TRUE(panel.HandleKey(Qt::Key_C, Qt::AltModifier));
  EXPECT_TRUE(panel.HandleKey(Qt::Key_W, Qt::ControlModifier));
  EXPECT_TRUE(panel.HandleKey(Qt::Key_F5, {}));
  EXPECT_EQ(keys, (QStringList{"connect", "web", "clear", "F5"}));

  // Auto insert takes the spot at the radio once while it stays there.
  TBandMapOptions o;
  o.autoInsert = true;
  panel.SetOptions(o);
  panel.repaint();
  QCoreApplication::processEvents();
  panel.repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(inserted, QStringList{"JA1ABC"});

  // "Set freq for button": rounded to whole kHz, the caption follows, the radio is tuned.
  panel.SetButtonFreq(4, 14259.4);
  EXPECT_EQ(panel.Buttons()[4].freq, 14259);
  EXPECT_EQ(panel.findChild<QPushButton*>("BandButton5")->text(), "14.259");
  ASSERT_FALSE(tuned.empty());
  EXPECT_EQ(tuned.back(), 14259);

  // A drag moves the view by the moved pixels over the scale, and takes nothing.
  QWidget* canvas = panel.childAt(QPoint(150, 300));
  ASSERT_NE(canvas, nullptr);
  const double before = panel.Centre();
  const size_t tunes = tuned.size();
  QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(150, 200));
  QMouseEvent move(QEvent::MouseMove, QPointF(150, 260), canvas->mapToGlobal(QPointF(150, 260)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(canvas, &move);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(150, 260));
  EXPECT_NEAR(panel.Centre(), before - 60 / panel.Scale(), 1e-9);
  EXPECT_EQ(tuned.size(), tunes);
}

}  // namespace
