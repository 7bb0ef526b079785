// The WinKey2 driver against a fake chip on a pseudo-terminal: the wake-up, echo test, host
// open and parameter block it sends, the text bytes, a chip that never answers; the
// parameter block and text bytes as tables.
#include "keying/WinKey2.h"
#include "keying/WinKeySettings.h"
#include "keying/WinKeyText.h"
#include "radio/ComPort.h"
#include "settings/TvIniFile.h"
#include "support/PseudoTerminal.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <poll.h>
#include <unistd.h>

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(text); }

// A chip that answers as the keyer does: the echo test (00 04 x) with x, host open (00 02)
// with its version; optional status bytes before the echo. It records every byte.
class TFakeWinKey {
 public:
  TFakeWinKey(TPseudoTerminal& pty, QByteArray beforeEcho = {}) : pty_(pty), beforeEcho_(std::move(beforeEcho)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~TFakeWinKey() {
    stop_ = true;
    thread_.join();
  }
  QByteArray Received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{pty_.MasterFd(), POLLIN, 0};
      if (poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN)) continue;
      char buf[256];
      const ssize_t n = read(pty_.MasterFd(), buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard lock(mutex_);
      received_.append(buf, n);
      while (scanned_ + 1 < received_.size()) {
        if (received_[scanned_] == 0x00 && received_[scanned_ + 1] == 0x04 && scanned_ + 2 < received_.size()) {
          pty_.Write(beforeEcho_ + received_.mid(scanned_ + 2, 1));
          scanned_ += 3;
        } else if (received_[scanned_] == 0x00 && received_[scanned_ + 1] == 0x02) {
          pty_.Write(QByteArray(1, char(23)));
          scanned_ += 2;
        } else if (received_[scanned_] == 0x00 && received_[scanned_ + 1] == 0x04) {
          break;  // the echo byte is still to come
        } else {
          ++scanned_;
        }
      }
    }
  }
  TPseudoTerminal& pty_;
  QByteArray beforeEcho_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  QByteArray received_;
  qsizetype scanned_ = 0;
};

const QByteArray kWake = Hex("13") + Hex("13131313") + Hex("000a") + Hex("000455");
const QByteArray kDefaults = Hex("0f100f0132fafa0f0000001432320c00");

TWinKeySettings OnPort(const QString& port) {
  TWinKeySettings s;
  s.port = port;
  return s;
}

TEST(WinKey2, OpensLoadsAndSendsThroughTheChip) {
  TPseudoTerminal pty;
  ASSERT_TRUE(pty.IsOpen());
  TFakeWinKey chip(pty);
  TMessageRecorder messages;
  TWinKey2 keyer;
  ASSERT_TRUE(keyer.Open(OnPort(pty.SlavePath()), 20));
  EXPECT_TRUE(keyer.IsOpen());
  EXPECT_EQ(keyer.Version(), 23);
  keyer.SendText(QStringLiteral("5nn+ tu"));
  keyer.SendText(QStringLiteral("cq test"));
  keyer.Close();
  EXPECT_FALSE(keyer.IsOpen());
  const QByteArray expected = kWake + Hex("0002") + kDefaults + Hex("354e4e1c142054551f") + QByteArray("CQ TEST") +
                              Hex("0003");
  ASSERT_TRUE(ProcessUntil([&] { return chip.Received().size() >= expected.size(); }, 3000));
  EXPECT_EQ(chip.Received().toHex(' '), expected.toHex(' '));
  EXPECT_TRUE(messages.Texts().isEmpty());
}

TEST(WinKey2, StatusBytesBeforeTheEchoAreReadPast) {
  TPseudoTerminal pty;
  TFakeWinKey chip(pty, Hex("c0c4"));
  TWinKey2 keyer;
  EXPECT_TRUE(keyer.Open(OnPort(pty.SlavePath()), 20));
}

TEST(WinKey2, SilentChipIsReportedOnceAndThePortFreed) {
  TPseudoTerminal pty;
  TMessageRecorder messages;
  TWinKey2 keyer;
  EXPECT_FALSE(keyer.Open(OnPort(pty.SlavePath()), 20));
  EXPECT_FALSE(keyer.IsOpen());
  EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("WinKey not found!")});
  EXPECT_EQ(messages.Messages()[0].caption, QStringLiteral("Error!"));
  keyer.SendText(QStringLiteral("TEST"));  // closed: nothing
  // Nothing holds the port any more.
  TComPort other;
  other.SetPort(pty.SlavePath());
  EXPECT_TRUE(other.Open(false));
  EXPECT_EQ(messages.Texts().size(), 1);
}

TEST(WinKey2, PortThatCannotOpenAndBadSettings) {
  TMessageRecorder messages;
  TWinKey2 keyer;
  EXPECT_FALSE(keyer.Open(OnPort(QStringLiteral("/nonexistent/tty")), 0));
  TWinKeySettings bad = OnPort(QStringLiteral("/nonexistent/tty"));
  bad.pttLead = 300;
  EXPECT_FALSE(keyer.Open(bad, 0));
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[0].text, QStringLiteral("WinKey: Error open COM port!"));
  EXPECT_EQ(messages.Messages()[0].caption, QStringLiteral("Error"));
  EXPECT_EQ(messages.Messages()[1].text, QStringLiteral("Error in WinKey setup!"));
}

TEST(WinKeySettings, ParameterBlock) {
  TTvIniFile empty;
  EXPECT_EQ(WinKeyLoadDefaults(ReadWinKeySettings(empty), nullptr)->toHex(' '), kDefaults.toHex(' '));

  struct {
    const char* name;
    void (*change)(TWinKeySettings&);
    int byte;
    int value;
  } cases[] = {
      {"Iambic B, contest wordspace, swapped paddles",
       [](TWinKeySettings& s) { s.keyerMode = "Iambic B"; s.contestWordspace = true; s.swapPaddles = true; }, 1, 0x09},
      {"Ultimatic, auto space", [](TWinKeySettings& s) { s.keyerMode = "Uitimatic"; s.autoSpace = true; }, 1, 0x22},
      {"Bug", [](TWinKeySettings& s) { s.keyerMode = "Bug Mode"; }, 1, 0x30},
      {"tone 800 paddle only", [](TWinKeySettings& s) { s.toneIndex = 4; s.paddleOnlySidetone = true; }, 3, 0x85},
      {"pot range", [](TWinKeySettings& s) { s.potMin = 10; s.potMax = 40; }, 8, 30},
      {"pins", [](TWinKeySettings& s) { s.pttEnabled = true; s.sidetoneEnabled = true; }, 14, 0x0F},
  };
  for (const auto& c : cases) {
    TWinKeySettings s;
    c.change(s);
    const auto block = WinKeyLoadDefaults(s, nullptr);
    ASSERT_TRUE(block) << c.name;
    EXPECT_EQ(uint8_t(block->at(c.byte)), c.value) << c.name;
  }
  TWinKeySettings inverted;
  inverted.potMin = 40;
  inverted.potMax = 10;  // a negative range fits no byte
  QString error;
  EXPECT_FALSE(WinKeyLoadDefaults(inverted, &error));
  EXPECT_EQ(error, QStringLiteral("Error in WinKey setup!"));

  TTvIniFile ini;
  TWinKeySettings s;
  s.keyerMode = QStringLiteral("Iambic B");
  s.speed = 28;
  s.analogSpeed = true;
  WriteWinKeySettings(ini, s);
  EXPECT_EQ(ini.ReadInteger(kWinKeySection, QStringLiteral("SpeedTrackBar_Position"), 0), 28);
  const TWinKeySettings back = ReadWinKeySettings(ini);
  EXPECT_EQ(back.keyerMode, s.keyerMode);
  EXPECT_TRUE(back.analogSpeed);
}

TEST(WinKeyText, Bytes) {
  struct {
    const char* text;
    int speed;
    const char* hex;
  } cases[] = {
      {"cq test", 15, "43512054455354"},
      {"5nn+ tu", 15, "354e4e1c142054551f"},
      {"a-b", 15, "411c0a421f"},
      {"<-", 15, "1b41521c0a1f"},                  // AR, then slower
      {"<", 15, "3c"},                             // no speed change: as it stands
      {"(.)/:;=>?@-", 20, "1b4b4e1b5a4d1b4b4b1b444e1b4b4e1b41411b42541b534b1b55441b41431c0f1f"},
      {"e\x1b" "f\x02\x0a" "g", 15, "454647"},     // control bytes never reach the chip
      {"e\x1b-", 15, "451c0a1f"},
      {"+", 99, "1c631f"},                         // stays within 5..99 WPM
      {"-", 5, "1c051f"},
  };
  for (const auto& c : cases) {
    QByteArray hex = QByteArray(c.hex).replace(' ', "");
    EXPECT_EQ(WinKeyTextBytes(QString::fromLatin1(c.text), c.speed).toHex(), hex) << c.text;
  }
}

}  // namespace
