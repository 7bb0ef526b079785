// The value codec: every format in both directions, with the sign conventions radios use.
#include "radio/RigCommands.h"

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

struct TDecodeCase {
  TValueFormat format;
  const char* bytes;  // hex, or text for vfText
  std::optional<int32_t> expected;
};

TEST(RigValueDecode, EveryFormat) {
  const TDecodeCase cases[] = {
      {vfText, "+00500", 500},
      {vfText, "-00500", -500},
      {vfText, "00014195000", 14195000},
      {vfText, "05X00", std::nullopt},
      {vfText, " 0500", std::nullopt},
      {vfText, "99999999999", std::nullopt},  // overflows 32 bits
      {vfBinL, "FBFF", -5},
      {vfBinL, "3412", 0x1234},
      {vfBinL, "00FF", std::nullopt},  // a negative value with a 00 byte has no meaning
      {vfBinB, "1234", 0x1234},
      {vfBinB, "FFFB", -5},
      {vfBinB, "0080000000", std::nullopt},  // 2^31
      {vfBcdLU, "0050191400", 14195000},
      {vfBcdLS, "1200FF", -12},
      {vfBcdLS, "1200", 12},
      {vfBcdBU, "0014195000", 14195000},
      {vfBcdBS, "FF0012", -12},
      {vfBcdBS, "000012", 12},
      {vfYaesu, "800005", -5},
      {vfYaesu, "00D89A", 0xD89A},
      {vfYaesu, "7FFFFFFF", 0x7FFFFFFF},
      {vfNone, "1234", 0},
  };
  for (const auto& c : cases) {
    const QByteArray bytes = c.format == vfText ? QByteArray(c.bytes) : Hex(c.bytes);
    SCOPED_TRACE(ValueFormatName(c.format).toStdString() + " " + c.bytes);
    const auto got = DecodeRawNumber(c.format, reinterpret_cast<const uint8_t*>(bytes.constData()),
                                     static_cast<int>(bytes.size()));
    EXPECT_EQ(got, c.expected);
  }
}

TEST(RigValueDecode, BcdNibbleAboveNineCountsAsItsValue) {
  // "1A" packed: digits 1 and 10 -> 1 * 10 + 10.
  const uint8_t b[] = {0x1A};
  EXPECT_EQ(DecodeRawNumber(vfBcdBU, b, 1), 20);
}

TEST(RigValueDecode, ScalesRoundsAndChecksRange) {
  const QByteArray reply = QByteArray("IF00014195000;");
  TRigValue v{true, 2, 11, vfText, 1, 0, pmFreq};
  EXPECT_EQ(DecodeRigValue(v, reply), (TDecodedValue{pmFreq, 14195000}));

  v.Multiply = 0.5;  // 7097500 exactly
  EXPECT_EQ(DecodeRigValue(v, reply).Value, 7097500);
  // Halves go to the even neighbour.
  TRigValue odd{true, 0, 1, vfText, 0.5, 0, pmPitch};
  EXPECT_EQ(DecodeRigValue(odd, QByteArray("5")).Value, 2);  // 2.5 -> 2
  EXPECT_EQ(DecodeRigValue(odd, QByteArray("7")).Value, 4);  // 3.5 -> 4
  odd.Add = -6;
  EXPECT_EQ(DecodeRigValue(odd, QByteArray("7")).Value, -2);  // -2.5 -> -2

  // Scaled out of 32 bits, past the reply's end, or unusable: {pmUnknown, 0}.
  TRigValue big{true, 2, 11, vfText, 1000, 0, pmFreq};
  EXPECT_EQ(DecodeRigValue(big, reply), TDecodedValue{});
  TRigValue past{true, 10, 11, vfText, 1, 0, pmFreq};
  EXPECT_EQ(DecodeRigValue(past, reply), TDecodedValue{});
  TRigValue bad{true, 0, 2, vfText, 1, 0, pmFreq};
  EXPECT_EQ(DecodeRigValue(bad, reply), TDecodedValue{});
}

struct TEncodeCase {
  TValueFormat format;
  int len;
  int64_t value;
  const char* expected;  // hex, or text for vfText
};

TEST(RigValueEncode, EveryFormat) {
  const TEncodeCase cases[] = {
      {vfText, 11, 14195000, "00014195000"},
      {vfText, 5, -500, "0-500"},  // zeros go before the sign
      {vfText, 3, 14195000, "141"},  // too long: the first n characters
      {vfBinL, 2, -5, "FBFF"},
      {vfBinL, 4, 0x12345678, "78563412"},
      {vfBinL, 2, 0x12345678, "7856"},  // bytes beyond n dropped
      {vfBinL, 2, -300, "D4FF"},  // 2C 01 -> D4 FF, the radios' own rule
      {vfBinB, 2, -5, "FFFB"},
      {vfBinB, 3, 0x1234, "001234"},
      {vfBcdLU, 5, 14195000, "0050191400"},
      {vfBcdLU, 2, -12, "0000"},  // unsigned formats leave zeros for a negative value
      {vfBcdLU, 2, 123456, "5634"},
      {vfBcdLS, 3, -12, "1200FF"},
      {vfBcdLS, 3, 12, "120000"},
      {vfBcdBU, 5, 14195000, "0014195000"},
      {vfBcdBU, 2, -12, "0000"},
      {vfBcdBS, 3, -12, "FF0012"},
      {vfYaesu, 3, -5, "800005"},
      {vfYaesu, 4, 14195000, "00D89938"},
      {vfNone, 3, 777, "000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ValueFormatName(c.format).toStdString() + " " + std::to_string(c.value));
    const QByteArray got = EncodeRigValue(c.format, c.len, 1, 0, c.value);
    const QByteArray want = c.format == vfText ? QByteArray(c.expected) : Hex(c.expected);
    EXPECT_EQ(got.toHex().toUpper(), want.toHex().toUpper());
  }
}

TEST(RigValueEncode, ScalingRoundsHalfToEvenAndRejectsOverflow) {
  EXPECT_EQ(EncodeRigValue(vfText, 3, 0.1, 0, 125), QByteArray("012"));  // 12.5 -> 12
  EXPECT_EQ(EncodeRigValue(vfText, 3, 0.1, 0, 135), QByteArray("014"));  // 13.5 -> 14
  EXPECT_EQ(EncodeRigValue(vfText, 5, 1, -1000, 500), QByteArray("0-500"));
  bool ok = true;
  EXPECT_EQ(EncodeRigValue(vfBinL, 4, 1, 0, int64_t(1) << 32, &ok), Hex("00000000"));
  EXPECT_FALSE(ok);
}

TEST(RigValueEncode, RoundTripsWhereTheRulesAgree) {
  // Unsigned formats and single-byte negative magnitudes read back as written.
  const TValueFormat formats[] = {vfText, vfBinL, vfBinB, vfBcdLU, vfBcdLS, vfBcdBU, vfBcdBS, vfYaesu};
  for (const TValueFormat f : formats) {
    for (const int64_t v : {int64_t(0), int64_t(7), int64_t(14195000), int64_t(-5)}) {
      const bool unsignedBcd = f == vfBcdLU || f == vfBcdBU;
      if (v < 0 && unsignedBcd) continue;
      const QByteArray bytes = EncodeRigValue(f, 9, 1, 0, v);
      SCOPED_TRACE(ValueFormatName(f).toStdString() + " " + std::to_string(v));
      EXPECT_EQ(DecodeRawNumber(f, reinterpret_cast<const uint8_t*>(bytes.constData()), 9), v);
    }
  }
}

TEST(RigValueEncode, SetCommandWritesOverTheTemplate) {
  TSetCommand cmd;
  cmd.Exists = true;
  ParseRigBytes("FEFE94E0.05.0000000000.FD", &cmd.Command);
  cmd.Value = TRigValue{true, 5, 5, vfBcdLU, 1, 0, pmUnknown};
  EXPECT_EQ(BuildSetCommand(cmd, 14195000).toHex().toUpper(), QByteArray("FEFE94E0050050191400FD"));

  // Without a value the command goes out unchanged; a value running past the end is cut.
  TSetCommand plain;
  ParseRigBytes("(FA;)", &plain.Command);
  EXPECT_EQ(BuildSetCommand(plain, 99), QByteArray("FA;"));
  plain.Value = TRigValue{true, 2, 11, vfText, 1, 0, pmUnknown};
  EXPECT_EQ(BuildSetCommand(plain, 14195000), QByteArray("FA0"));
}

}  // namespace
