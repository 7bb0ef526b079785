// tovak-cli rig show / encode / decode.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(RigCli, ShowPrintsCommandsValuesFlagsAndMasks) {
  // Each command line holds the name, command bytes in hex, reply length, a field empty on most
  // lines, and the validation mask and pattern joined by |.
  const TCliResult r = RunCli({QStringLiteral("rig"), QStringLiteral("show"), TestSourcePath(QStringLiteral("radio/fixtures/Sample.ini"))});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  // Dropping empty parts keeps the line indexes aligned with expected.
  const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  const QStringList expected = {
      QStringLiteral("INIT\t4149303B\t0\t\t|"),
      QStringLiteral("INIT1\tFEFE94E01A05007100FD\t0\t\t|"),
      QStringLiteral("pmFreqA\t4641") + QStringLiteral("00").repeated(11) + QStringLiteral("3B\t0\t\t|"),
      QStringLiteral("pmFreqB\tFEFE94E0050000000000FD\t13\t\tFFFFFFFFFFFFFFFFFFFFFFFF|FEFE94E005000000000000FD"),
      QStringLiteral("pmRitOffset\t52550000000000") + QStringLiteral("3B\t0\t\t|"),
      QStringLiteral("pmCW_U\t4D44333B\t0\t\t|"),
      QStringLiteral("STATUS1\t49463B\t38\t3B\tFFFF") + QStringLiteral("00").repeated(35) + QStringLiteral("FF|4946") +
          QStringLiteral("00").repeated(35) + QStringLiteral("3B"),
      QStringLiteral("STATUS2\tFEFE94E003FD\t17\t\t") + QStringLiteral("FF").repeated(11) + QStringLiteral("0000000000FF|") +
          QStringLiteral("FEFE94E003FDFEFEE094030000000000FD"),
      QStringLiteral("STATUS3\t46543B\t4\t\tFFFF00FF|4654003B"),
      QStringLiteral("value\tpmFreqA\t2|11|vfText|1|0|pmUnknown"),
      QStringLiteral("value\tpmFreqB\t5|5|vfBcdLU|1|0|pmFreqB"),
      QStringLiteral("value\tpmRitOffset\t2|5|vfText|0.1|0|pmRitOffset"),
      QStringLiteral("value\tSTATUS1\t2|11|vfText|1|0|pmFreq"),
      QStringLiteral("value\tSTATUS1\t18|5|vfText|1|0|pmRitOffset"),
      QStringLiteral("value\tSTATUS2\t11|5|vfBcdLU|1|0|pmFreqA"),
  };
  // Only the leading lines are compared in order. Flag lines are checked by presence, and the last
  // two lines must be the readable and writeable masks.
  ASSERT_GE(lines.size(), expected.size());
  for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  EXPECT_TRUE(lines.contains(QStringLiteral("flag\tSTATUS2\tFFFF|FEFE|pmVfoAA")));
  EXPECT_TRUE(lines.contains(QStringLiteral("flag\tSTATUS3\tFFFFFFFF|4654303B|pmVfoA")));
  EXPECT_EQ(lines.value(lines.size() - 2),
            QStringLiteral("readable\tpmFreq,pmFreqA,pmRitOffset,pmVfoAA,pmVfoA,pmVfoB,pmRitOn,pmRitOff,pmCW_U"));
  EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("writeable\tpmFreqA,pmFreqB,pmRitOffset,pmCW_U"));
}

TEST(RigCli, ShowOfAMalformedFileFails) {
  TTestDataFolder data;
  const QString path = data.File(QStringLiteral("Bad.ini"));
  // A flag with a single field makes the file malformed: exit 1, nothing on stdout, and one error
  // naming the section and key.
  WriteWholeFile(path, "[STATUS1]\r\nCommand=(IF;)\r\nFlag1=FEFE\r\n");
  const TCliResult r = RunCli({QStringLiteral("rig"), QStringLiteral("show"), path});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_EQ(r.err.trimmed(), QStringLiteral("[STATUS1] Flag1: too few fields"));
}

TEST(RigCli, EncodeAndDecode) {
  struct TCase {
    QStringList args;
    QString out;
  };
  // Each case runs rig with these arguments and compares the trimmed stdout. The last decode
  // reuses the BCD bytes from the encode case with factor 0.001, so 14195000 comes out as 14195. A
  // decode may print unknown and still exit 0.
  const TCase cases[] = {
      {{"encode", "vfText", "5", "1", "0", "-500"}, "302D353030"},
      {{"encode", "vfBcdLU", "5", "1", "0", "14195000"}, "0050191400"},
      {{"encode", "vfBinL", "2", "1", "0", "-5"}, "FBFF"},
      {{"encode", "7", "3", "0,1", "0", "-50"}, "800005"},
      {{"decode", "vfBcdBS", "1", "0", "FF0012"}, "-12"},
      {{"decode", "vfText", "1", "0", "2B3030353030"}, "500"},
      {{"decode", "vfText", "1", "0", "303558303030"}, "unknown"},
      {{"decode", "vfBcdLU", "0.001", "0", "0050191400"}, "14195"},
  };
  for (const auto& c : cases) {
    const TCliResult r = RunCli(QStringList{QStringLiteral("rig")} + c.args);
    EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), c.out) << c.args.join(' ').toStdString();
  }
  // A malformed hex argument and an encode with too few arguments both exit with 1.
  EXPECT_EQ(RunCli({QStringLiteral("rig"), QStringLiteral("decode"), QStringLiteral("vfText"), QStringLiteral("1"),
                    QStringLiteral("0"), QStringLiteral("3G")})
                .exitCode,
            1);
  EXPECT_EQ(RunCli({QStringLiteral("rig"), QStringLiteral("encode"), QStringLiteral("vfText")}).exitCode, 1);
}

}  // namespace
