// The "Setup Radio" dialog: the rate check, what OK stores (and Cancel does
// not), and the differences of the test bench's form.
#include "common/DataFolder.h"
#include "radio/TvCat.h"
#include "radio/ui/SetupRadioForm.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SetupRadio, BaudRateTextBecomesATableIndexOrIsRefused) {
  struct TCase {
    const char* text;
    int index;  // -1: refused
  } cases[] = {
      {"110", 0},  {"4800", 5},    {" 9600 ", 6}, {"20000", 8}, {"115200", 12}, {"256000", 12},
      {"109", -1}, {"256001", -1}, {"", -1},      {"96OO", -1}, {"-9600", -1},  {"4800.5", -1},
  };
  for (const TCase& c : cases) {
    const auto index = BaudIndexFromText(QString::fromLatin1(c.text));
    if (c.index < 0)
      EXPECT_FALSE(index.has_value()) << c.text;
    else
      EXPECT_EQ(index.value_or(255), c.index) << c.text;
  }
}

// Records what the dialog stores.
struct TRecordingTarget : TRadioSetupTarget {
  std::vector<QString> calls;
  std::array<TRigSettings, 2> settings;
  TRigSettings Settings(int rig) const override { return settings[rig - 1]; }
  void Store(int rig, const TRigSettings& s) override {
    settings[rig - 1] = s;
    calls.push_back(QStringLiteral("store%1").arg(rig));
  }
  void SetDebug(int rig, bool on) override { calls.push_back(QStringLiteral("debug%1=%2").arg(rig).arg(on)); }
  void BeforeStore() override { calls.push_back(QStringLiteral("before")); }
  void AfterStore() override { calls.push_back(QStringLiteral("after")); }
};

TSetupRadioPage Page(const QString& port, const QString& baud) {
  TSetupRadioPage p;
  p.settings.COMPort = port;
  p.baudText = baud;
  return p;
}

TEST(SetupRadio, WrongRateOfAStoredPageStoresNothingAndNamesThePage) {
  TMessageRecorder messages;
  TRecordingTarget target;
  EXPECT_FALSE(ApplySetupRadio(target,
                               {Page(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("4800")),
                                Page(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("fast"))},
                               {}));
  EXPECT_TRUE(target.calls.empty()) << "page 1 is not stored either";
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("Please, enter a valid baud rate for RIG 2."));
  EXPECT_EQ(messages.Messages()[0].caption, QStringLiteral("Error"));
}

TEST(SetupRadio, PageWithoutPortIsLeftAloneUnlessItIsTheBenchPageOne) {
  TMessageRecorder messages;
  const std::array<TSetupRadioPage, 2> pages{Page(QString(), QStringLiteral("38400")),
                                             Page(QString(), QStringLiteral("x"))};
  TRecordingTarget logger;
  EXPECT_TRUE(ApplySetupRadio(logger, pages, {}));
  EXPECT_EQ(logger.calls, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("after")}));

  TRecordingTarget bench;
  TSetupRadioOptions options;
  options.alwaysStorePage1 = true;
  EXPECT_TRUE(ApplySetupRadio(bench, pages, options));
  EXPECT_EQ(bench.calls, (std::vector<QString>{QStringLiteral("before"), QStringLiteral("store1"),
                                               QStringLiteral("debug1=0"), QStringLiteral("after")}));
  EXPECT_EQ(bench.settings[0].BaudRate, 9) << "38400 is the tenth rate";
  EXPECT_TRUE(messages.Messages().empty()) << "the rate of a page left alone is not checked";
}

template <typename T>
T* Find(QWidget& form, const char* name) {
  T* w = form.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The logger's engines with settings files in a fresh data folder.
struct TLoggerSetup : ::testing::Test {
  TTestDataFolder data;
  TMessageRecorder messages;
  TTvCat cat{{}};
  TTvCatSetupTarget target{cat};
};

TEST_F(TLoggerSetup, DialogShowsTheStoredSettingsAndOkWritesTheEditedOnes) {
  TRigSettings s;
  s.COMPort = QStringLiteral("/dev/ttyUSB3");
  s.BaudRate = 9;
  s.Parity = 2;
  s.Timeout = 1500;
  cat.Rig1().ApplySettings(s);

  TSetupRadioForm form(target, {});
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Setup Radio"));
  EXPECT_EQ(Find<QComboBox>(form, "Port1")->currentText(), QStringLiteral("/dev/ttyUSB3"));
  EXPECT_EQ(Find<QComboBox>(form, "BaudRate1")->currentText(), QStringLiteral("38400"));
  EXPECT_EQ(Find<QComboBox>(form, "Parity1")->currentText(), QStringLiteral("Even"));
  EXPECT_EQ(Find<QSpinBox>(form, "Timeout1")->value(), 1500);
  EXPECT_EQ(Find<QSpinBox>(form, "PollInterval2")->maximum(), 2000);
  EXPECT_EQ(Find<QSpinBox>(form, "PollInterval1")->maximum(), 5000);

  Find<QComboBox>(form, "BaudRate1")->setEditText(QStringLiteral("4800"));
  Find<QComboBox>(form, "StopBits1")->setCurrentIndex(2);
  Find<QSpinBox>(form, "PollInterval1")->setValue(700);
  Find<QCheckBox>(form, "Debug1")->setChecked(true);
  form.accept();
  EXPECT_EQ(form.result(), QDialog::Accepted);

  const TTvIniFile saved(DataPath(QStringLiteral("Rig1.ini")));
  const TRigSettings back = TRigSettings::Load(saved);
  EXPECT_EQ(back.COMPort, QStringLiteral("/dev/ttyUSB3"));
  EXPECT_EQ(back.BaudRate, 5);
  EXPECT_EQ(back.StopBits, 2);
  EXPECT_EQ(back.Parity, 2);
  EXPECT_EQ(back.PollInterval, 700u);
  EXPECT_EQ(back.Timeout, 1500u);
  EXPECT_TRUE(cat.Rig1().Debugging());
  EXPECT_TRUE(QFile::exists(data.File(QStringLiteral("debug_rig1.txt"))));
}

TEST_F(TLoggerSetup, CancelAndARefusedRateWriteNothing) {
  {
    TSetupRadioForm form(target, {});
    Find<QComboBox>(form, "Port1")->setEditText(QStringLiteral("/dev/ttyUSB9"));
    form.reject();
  }
  {
    TSetupRadioForm form(target, {});
    Find<QComboBox>(form, "Port1")->setEditText(QStringLiteral("/dev/ttyUSB9"));
    Find<QComboBox>(form, "BaudRate1")->setEditText(QStringLiteral("300000"));
    form.accept();
    EXPECT_NE(form.result(), QDialog::Accepted) << "the dialog stays open";
  }
  EXPECT_FALSE(QFile::exists(data.File(QStringLiteral("Rig1.ini"))));
  EXPECT_FALSE(QFile::exists(data.File(QStringLiteral("Rig2.ini"))));
  EXPECT_EQ(cat.Rig1().Settings().COMPort, QStringLiteral("COM1"));
  EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("Please, enter a valid baud rate for RIG 1.")});
}

TEST_F(TLoggerSetup, PortListWithoutSystemPortsIsCom1ToCom30PlusTheStoredOne) {
  TRigSettings s;
  s.COMPort = QStringLiteral("/dev/ttyACM0");
  cat.Rig2().ApplySettings(s);
  TSetupRadioOptions options;
  options.systemPorts = false;
  TSetupRadioForm form(target, options);
  QComboBox* port = Find<QComboBox>(form, "Port2");
  ASSERT_EQ(port->count(), 31);
  EXPECT_EQ(port->itemText(0), QStringLiteral("COM1"));
  EXPECT_EQ(port->itemText(29), QStringLiteral("COM30"));
  EXPECT_EQ(port->currentText(), QStringLiteral("/dev/ttyACM0"));
}

}  // namespace
