// tovak-cli cat read / set / custom against fake radios on pseudo-terminals.
#include "support/FakeRadio.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a QStringList from a brace list, so each call to RunCli below reads as the command line
// it stands for.
QStringList Args(std::initializer_list<QString> words) { return QStringList(words); }

TEST(CatCli, ReadPrintsTheStateLine) {
  TKenwoodFakeRadio radio;
  TFakeRadio::TState s;
  s.split = true;
  s.rit = true;
  s.mode = TFakeRadio::kFSKR;
  radio.SetState(s);
  // Several cycles are asked for because status bits such as split and RIT show up only one cycle
  // after they were read.
  const TCliResult r = RunCli(Args({"cat", "read", "TS-2000", radio.Port(), "--baud", "38400", "--cycles", "3"}));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // The fields are: online state, frequency, VFO A, VFO B, VFO, mode name, split, RIT, XIT and one
  // more flag. The FSK-R mode set on the fake is reported under the name "Digi".
  EXPECT_EQ(r.out, QStringLiteral("online\t14195000\t14195000\t7050000\tVFOAB\tDigi\t1\t1\t0\t0\n"));
}

// Each case is a separate CLI run against the same two fake radios. State left by one run carries
// into the next, so the expected lines build on each other.
TEST(CatCli, SetPrintsTheReadBackLine) {
  struct TCase {
    QStringList args;
    QString out;
  };
  TIcomFakeRadio icom;
  TYaesuFakeRadio yaesu;
  // The IC-7300 file does not poll VFO A and B, so those fields print 0 and the VFO is VFONone.
  // The "CW R" mode set by the first case is still there in the second. On the FT-991 the split,
  // XIT and VFO B changes pile up from case to case.
  const TCase cases[] = {
      {Args({"cat", "set", "IC-7300", icom.Port(), "mode", "CW R"}), "online\t14195000\t0\t0\tVFONone\tCW R\t0\t0\t0\t0\n"},
      {Args({"cat", "set", "IC-7300", icom.Port(), "freq", "7074000"}), "online\t7074000\t0\t0\tVFONone\tCW R\t0\t0\t0\t0\n"},
      {Args({"cat", "set", "FT-991", yaesu.Port(), "split", "1"}), "online\t14195000\t14195000\t7050000\tVFOAB\tUSB\t1\t0\t0\t0\n"},
      {Args({"cat", "set", "FT-991", yaesu.Port(), "xit", "1"}), "online\t14195000\t14195000\t7050000\tVFOAB\tUSB\t1\t0\t1\t0\n"},
      {Args({"cat", "set", "FT-991", yaesu.Port(), "freqb", "7001000"}), "online\t14195000\t14195000\t7001000\tVFOAB\tUSB\t1\t0\t1\t0\n"},
  };
  for (const TCase& c : cases) {
    const TCliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
  }
}

// Text pieces and hex pieces are each printed as one line of upper-case hex, whatever case they
// were given in.
TEST(CatCli, CustomPrintsWhatWasSentAndRefusesABadPiece) {
  TKenwoodFakeRadio radio;
  TCliResult r = RunCli(Args({"cat", "custom", "K3", radio.Port(), "(MD3;)/4d44373b", "--separator", "/"}));
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(r.out, QStringLiteral("4D44333B\n4D44373B\n"));
  // Cleared so that the check at the end only sees what the second run sent.
  radio.ClearReceived();
  // "4D4" is an odd number of hex digits, not whole pairs. The whole command is refused before
  // anything is sent, so the valid "(MD3;)" piece never reaches the radio.
  r = RunCli(Args({"cat", "custom", "K3", radio.Port(), "(MD3;)/4D4", "--separator", "/"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_TRUE(r.err.startsWith(QStringLiteral("Not a command: \"4D4\""))) << r.err.toStdString();
  EXPECT_FALSE(radio.Received().contains("MD3;"));
}

TEST(CatCli, SilentRadioAndBadInput) {
  TKenwoodFakeRadio radio;
  radio.SetSilent(true);
  // A silent radio is the one failure that still prints "offline" on stdout. Every other bad input
  // below leaves stdout empty and writes to stderr instead.
  TCliResult r = RunCli(Args({"cat", "read", "TS-590", radio.Port(), "--timeout", "100", "--cycles", "1"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, QStringLiteral("offline\n"));
  r = RunCli(Args({"cat", "set", "TS-590", radio.Port(), "freq", "7000000"}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, QStringLiteral("offline\n"));

  // The cases, in order: an unknown rig file; a baud rate not in the list; a mode name in the
  // wrong case (names are matched exactly); a split value other than 0 or 1; a parameter the rig
  // file cannot set; an unknown parameter; and a missing port argument.
  const QStringList failing[] = {
      Args({"cat", "read", "NoSuchRig", radio.Port()}),
      Args({"cat", "read", "TS-590", radio.Port(), "--baud", "12345"}),
      Args({"cat", "set", "TS-590", radio.Port(), "mode", "usb"}),
      Args({"cat", "set", "TS-590", radio.Port(), "split", "yes"}),
      Args({"cat", "set", "IC-7300", radio.Port(), "rit", "1"}),  // the file has no RIT command
      Args({"cat", "set", "TS-590", radio.Port(), "power", "1"}),
      Args({"cat", "read", "TS-590"}),
  };
  for (const QStringList& args : failing) {
    r = RunCli(args);
    EXPECT_EQ(r.exitCode, 1) << args.join(' ').toStdString();
    EXPECT_FALSE(r.err.isEmpty()) << args.join(' ').toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << args.join(' ').toStdString();
  }
}

}  // namespace
