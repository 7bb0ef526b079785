// The keying windows over a CW link without hardware: the CW window's buttons, layers and
// keys, "F-key setup", "WinKey2 setup", the CW/PTT group and "Send CW".
#include "keying/CwLink.h"
#include "keying/ui/CwPanel.h"
#include "keying/ui/CwPttGroup.h"
#include "keying/ui/FKeySetupForm.h"
#include "keying/ui/SendCwForm.h"
#include "keying/ui/WinKey2SetupForm.h"
#include "settings/TvIniFile.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>

namespace {

struct TLinkFixture {
  TTvIniFile main, keyer;
  TCwLink link{&main, &keyer, nullptr, nullptr};
  TLinkFixture() {
    main.WriteString(QStringLiteral("MainSetup"), QStringLiteral("Call"), QStringLiteral("UA3ABC"));
    keyer.WriteString(QStringLiteral("CWMacros"), QStringLiteral("F1"), QStringLiteral("CQ DE [MYCALL]"));
    keyer.WriteString(QStringLiteral("CWMacros"), QStringLiteral("F1Caption"), QStringLiteral("CQ"));
    keyer.WriteString(QStringLiteral("CWMacros"), QStringLiteral("F1CaptionCTRL"), QStringLiteral("TEST"));
    keyer.WriteString(QStringLiteral("CWMacros"), QStringLiteral("F1CTRL"), QStringLiteral("TEST [MYCALL]"));
    link.Start();
  }
};

TEST(CwPanel, ButtonsLayersAndKeys) {
  TLinkFixture f;
  TCwPanel panel(f.link);
  EXPECT_EQ(panel.Button(1)->text(), QStringLiteral("CQ"));
  EXPECT_EQ(panel.Button(2)->text(), QStringLiteral("F2"));
  EXPECT_TRUE(panel.Button(2)->toolTip().contains(QStringLiteral("nil")));
  panel.ShowLayer(TMacroLayer::Ctrl);
  EXPECT_EQ(panel.Button(1)->text(), QStringLiteral("TEST"));
  panel.ShowLayer(TMacroLayer::Plain);

  QTest::mouseClick(panel.Button(1), Qt::LeftButton);
  EXPECT_EQ(panel.TextBox()->toPlainText(), QStringLiteral("CQ DE UA3ABC"));
  EXPECT_TRUE(panel.HandleKey(Qt::Key_F1, Qt::ControlModifier));
  EXPECT_EQ(f.link.Sender().Text(), QStringLiteral("CQ DE UA3ABCTEST UA3ABC"));

  const int speed = f.link.Sender().Speed();
  EXPECT_TRUE(panel.HandleKey(Qt::Key_PageUp, {}));
  EXPECT_EQ(f.link.Sender().Speed(), speed + 10);
  EXPECT_TRUE(panel.HandleKey(Qt::Key_Escape, {}));
  EXPECT_TRUE(panel.TextBox()->toPlainText().isEmpty());

  // Typing goes into the engine's text.
  panel.TextBox()->setFocus();
  QTest::keyClicks(panel.TextBox(), QStringLiteral("tu"));
  EXPECT_EQ(f.link.Sender().Text(), QStringLiteral("tu"));

  // Ctrl+Enter: the RX/TX button.
  EXPECT_TRUE(panel.HandleKey(Qt::Key_Return, Qt::ControlModifier));
  EXPECT_TRUE(f.link.Sender().Transmitting());
  EXPECT_EQ(panel.TxButton()->text(), QStringLiteral("RX"));
  EXPECT_TRUE(panel.HandleKey(Qt::Key_Return, Qt::ControlModifier));
  EXPECT_EQ(panel.TxButton()->text(), QStringLiteral("TX"));
}

TEST(FKeySetup, OkWritesAllLayersCancelNothing) {
  TLinkFixture f;
  {
    TFKeySetupForm dialog(f.link.Macros(), 3);
    dialog.MacroEdit(2)->setText(QStringLiteral("73 [F1]"));
    dialog.CaptionEdit(1)->setText(QStringLiteral("Ctl"));
    dialog.reject();
  }
  EXPECT_TRUE(f.link.Macros().Text(3, TMacroLayer::Alt).isEmpty());
  TFKeySetupForm dialog(f.link.Macros(), 3);
  EXPECT_EQ(dialog.CaptionEdit(0)->text(), QStringLiteral("F3"));
  dialog.MacroEdit(2)->setText(QStringLiteral("73 [F1]"));
  dialog.CaptionEdit(1)->setText(QStringLiteral("Ctl"));
  dialog.accept();
  EXPECT_EQ(f.keyer.ReadString(QStringLiteral("CWMacros"), QStringLiteral("F3ALT"), {}), QStringLiteral("73 [F1]"));
  EXPECT_EQ(f.keyer.ReadString(QStringLiteral("CWMacros"), QStringLiteral("F3CaptionCTRL"), {}), QStringLiteral("Ctl"));
  EXPECT_EQ(f.keyer.ReadString(QStringLiteral("CWMacros"), QStringLiteral("F3Caption"), {}), QStringLiteral("F3"));
  EXPECT_FALSE(f.keyer.ReadString(QStringLiteral("CWMacros"), QStringLiteral("F3Color"), {}).isEmpty());
}

TEST(WinKey2Setup, LabelsPotCouplingAndSave) {
  const struct {
    const char* bar;
    int position;
    const char* label;
  } labels[] = {
      {"PTTLeadDelayTrackBar", 25, "250 ms."}, {"SpeedTrackBar", 15, "15 WPM"},
      {"DitDahRatioTrackBar", 50, "1:3"},      {"DitDahRatioTrackBar", 33, "1:1.98"},
      {"DitDahWeightTrackBar", 60, "20 %"},    {"FirstExtensionTrackBar", 7, "7 ms."},
      {"PaddleSwitchpointTrackBar", 50, "50 %"},
  };
  for (const auto& l : labels)
    EXPECT_EQ(WinKeyTrackLabel(QString::fromLatin1(l.bar), l.position), QString::fromLatin1(l.label)) << l.bar;

  TTvIniFile main;
  TWinKey2SetupForm dialog(main);
  EXPECT_EQ(dialog.TrackLabel(QStringLiteral("PTTTailDelayTrackBar"))->text(), QStringLiteral("2500 ms."));
  QSlider* potMax = dialog.TrackBar(QStringLiteral("SpeedPotMaxTrackBar"));
  QSlider* potMin = dialog.TrackBar(QStringLiteral("SpeedPotMinTrackBar"));
  potMax->setValue(40);
  potMin->setValue(50);  // pushes the maximum up
  EXPECT_EQ(potMax->value(), 50);
  potMax->setValue(20);  // pulls the minimum down
  EXPECT_EQ(potMin->value(), 20);
  dialog.TrackBar(QStringLiteral("SpeedTrackBar"))->setValue(28);
  dialog.PortBox()->setCurrentText(QStringLiteral("/dev/ttyUSB7"));
  dialog.accept();
  const TWinKeySettings s = ReadWinKeySettings(main);
  EXPECT_EQ(s.speed, 28);
  EXPECT_EQ(s.potMax, 20);
  EXPECT_EQ(s.potMin, 20);
  EXPECT_EQ(s.port, QStringLiteral("/dev/ttyUSB7"));
  EXPECT_EQ(s.keyerMode, QStringLiteral("Iambic A"));
}

TEST(CwPttGroup, ListsFollowThePortTypeAndSave) {
  TTvIniFile main;
  TCwPttGroup group(main);
  auto* model = qobject_cast<QStandardItemModel*>(group.PortTypeBox()->model());
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->item(kPortLpt)->isEnabled());
  EXPECT_FALSE(group.PortBox()->isEnabled());  // NONE
  group.PortTypeBox()->setCurrentIndex(kPortCom);
  EXPECT_TRUE(group.PortBox()->isEnabled());
  EXPECT_EQ(group.CwBox()->count(), 3);
  EXPECT_EQ(group.CwBox()->currentText(), QStringLiteral("DTR"));  // entry 1 preselected
  EXPECT_FALSE(group.WinKeyButton()->isEnabled());
  group.PortTypeBox()->setCurrentIndex(kPortRadio);
  EXPECT_FALSE(group.PortBox()->isEnabled());
  EXPECT_TRUE(group.PttBox()->isEnabled());
  group.PortTypeBox()->setCurrentIndex(kPortWinKey2);
  EXPECT_TRUE(group.WinKeyButton()->isEnabled());
  EXPECT_FALSE(group.CwBox()->isEnabled());
  group.PortTypeBox()->setCurrentIndex(kPortCwDaemon);
  EXPECT_EQ(group.PortBox()->currentText(), QStringLiteral("127.0.0.1:6789"));
  group.Save();
  const TCwPttSettings s = ReadCwPttSettings(main);
  EXPECT_EQ(s.portType, int(kPortCwDaemon));
  EXPECT_EQ(s.port, QStringLiteral("127.0.0.1:6789"));
}

TEST(SendCw, TypedCharactersGoAtOnce) {
  TLinkFixture f;
  TSendCwForm form(f.link);
  form.show();
  EXPECT_TRUE(f.link.Sender().Transmitting());  // opening it begins a transmission
  QTest::keyClicks(form.Box(), QStringLiteral("5nn"));
  EXPECT_EQ(f.link.Sender().Text(), QStringLiteral("5NN"));
  QTest::keyClick(form.Box(), Qt::Key_W, Qt::AltModifier);
  EXPECT_TRUE(form.Box()->text().isEmpty());
  EXPECT_TRUE(f.link.Sender().Text().isEmpty());
  EXPECT_FALSE(f.link.Sender().Transmitting());
  QTest::keyClick(form.Box(), Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(f.link.Sender().Transmitting());
  QTest::keyClick(form.Box(), Qt::Key_R, Qt::AltModifier);
  EXPECT_FALSE(f.link.Sender().Transmitting());
  QTest::keyClick(form.Box(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
