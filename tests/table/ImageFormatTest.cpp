// Images written by the writer compared byte for byte with images put together by hand.
#include "ImageTestUtil.h"
#include "table/Crc16.h"
#include "table/Sapphire.h"
#include "table/TarnSession.h"

#include <gtest/gtest.h>

#include <QUuid>

using namespace imagetest;

namespace {

// The writer is given kGuid, while the expected protected image is built with kKeyText as the key,
// so both must name the same GUID; the fixed GUID makes the encrypted bytes repeatable.
const QUuid kGuid(QStringLiteral("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"));
const QByteArray kKeyText("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");

// One field of every kind, in type code order of the table.
TTarnFieldList AllKinds() {
  return Fields({MakeField("Small", TTarnFieldKind::SmallInt), MakeField("Int", TTarnFieldKind::Integer),
                 MakeField("Big", TTarnFieldKind::Int64), MakeField("Flag", TTarnFieldKind::Boolean),
                 MakeField("Freq", TTarnFieldKind::Double), MakeField("Fee", TTarnFieldKind::Currency),
                 MakeField("Day", TTarnFieldKind::Date), MakeField("At", TTarnFieldKind::Time),
                 MakeField("Stamp", TTarnFieldKind::DateTime), MakeField("Id", TTarnFieldKind::AutoInc),
                 MakeField("Call", TTarnFieldKind::SmallStr, 5), MakeField("Wide", TTarnFieldKind::SmallStr, 35),
                 MakeField("Note", TTarnFieldKind::String, 36), MakeField("Bin", TTarnFieldKind::Blob),
                 MakeField("Text", TTarnFieldKind::Memo), MakeField("Rich", TTarnFieldKind::FmtMemo),
                 MakeField("Pic", TTarnFieldKind::Graphic)});
}

// One descriptor per field of AllKinds, in the same order: origin XXX, the name, then the type
// code. SmallStr sizes appear as one character of the code, and the String appears as 's' followed
// by its size.
const QByteArray kAllKindsSection =
    Section({"XXX.Small l", "XXX.Int i", "XXX.Big e", "XXX.Flag b", "XXX.Freq f", "XXX.Fee c", "XXX.Day d",
             "XXX.At v", "XXX.Stamp t", "XXX.Id a", "XXX.Call 5", "XXX.Wide Z", "XXX.Note s36", "XXX.Bin o",
             "XXX.Text m", "XXX.Rich r", "XXX.Pic g"});

TTableImageContent AllKindsContent(bool withComment) {
  TTableImageContent c;
  c.fields = AllKinds();
  const TTarnFieldList& f = c.fields;
  // The first record has every field set; the second one below is left empty.
  auto full = std::make_shared<TTarnRecordData>(f);
  full->SetInt16(f[0], -2);
  full->SetInt32(f[1], 100000);
  full->SetInt64(f[2], 1LL << 40);
  // The Boolean is set through its 16-bit slot as -1.
  full->SetInt16(f[3], -1);
  full->SetDouble(f[4], 14.025);
  full->SetDouble(f[5], 2.5);
  full->SetInt32(f[6], 730120);                  // 2000-01-01
  full->SetInt32(f[7], 43200000);                // 12:00:00
  // A day number times the milliseconds of a day, plus 1500 ms.
  full->SetDouble(f[8], 730120.0 * 86400000.0 + 1500.0);
  full->SetInt32(f[9], 7);
  full->SetBytes(f[10], "DL1AB");               // exactly its size: map byte 5
  full->SetBytes(f[11], QByteArray(35, 'w'));
  full->SetBytes(f[12], "a longer note");
  full->SetBytes(f[13], QByteArray("\x00\x01\xff", 3));
  full->SetBytes(f[14], "memo");
  full->SetBytes(f[15], "{\\rtf}");
  full->SetBytes(f[16], "GIF");
  c.records.push_back(full);
  c.records.push_back(std::make_shared<TTarnRecordData>(f));  // every field empty
  if (withComment) c.comment = QByteArray("Contest log");
  return c;
}

QByteArray AllKindsRecords() {
  // The record opens with one length byte per field. The long kinds (String, Blob and the memo
  // kinds) show 4 there, and each of their values then appears as an I32 length followed by its
  // bytes, e.g. I32(13) + 'a longer note'.
  const QByteArray map1 = Bytes({2, 4, 8, 2, 8, 8, 4, 4, 8, 4, 5, 35, 4, 4, 4, 4, 4});
  const QByteArray values = I16(-2) + I32(100000) + I64(1LL << 40) + I16(-1) + F64(14.025) + F64(2.5) + I32(730120) +
                            I32(43200000) + F64(730120.0 * 86400000.0 + 1500.0) + I32(7) + "DL1AB" +
                            QByteArray(35, 'w') + I32(13) + "a longer note" + I32(3) + QByteArray("\x00\x01\xff", 3) +
                            I32(4) + "memo" + I32(6) + "{\\rtf}" + I32(3) + "GIF";
  // The empty record is 17 zero length bytes, one per field, with no values after them.
  return map1 + values + QByteArray(17, '\0');
}

// The fixed GUID source makes protected images repeat byte for byte; a write error also fails the
// calling test.
QByteArray Write(const TTableImageContent& c, const QString& password = {}) {
  TTableWriteOptions o;
  o.password = password;
  o.guidSource = [] { return kGuid; };
  QByteArray out;
  QString error;
  EXPECT_TRUE(WriteTableImage(c, o, &out, &error)) << error.toStdString();
  return out;
}

// Checks the field layout (kind, size, slot size, offset) as well as the names, then the comment
// and every record by value.
void ExpectSameContent(const TTableImageContent& expected, const TTableReadResult& r) {
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_EQ(r.content.fields.Count(), expected.fields.Count());
  for (int i = 0; i < expected.fields.Count(); ++i) {
    const TTarnField& a = expected.fields[i];
    const TTarnField& b = r.content.fields[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.kind, b.kind) << a.name.toStdString();
    EXPECT_EQ(a.size, b.size) << a.name.toStdString();
    EXPECT_EQ(a.slotSize, b.slotSize) << a.name.toStdString();
    EXPECT_EQ(a.offset, b.offset) << a.name.toStdString();
  }
  EXPECT_EQ(r.content.comment, expected.comment);
  ASSERT_EQ(r.content.records.size(), expected.records.size());
  for (size_t i = 0; i < expected.records.size(); ++i) EXPECT_TRUE(*r.content.records[i] == *expected.records[i]) << i;
}

class ImageFormat : public ::testing::Test {
 protected:
  // Remembered passwords are cleared and the prompt is emptied, so no read gets a password from an
  // earlier test; TearDown puts the old prompt back.
  void SetUp() override {
    TTarnSession::Instance().ForgetPasswords();
    oldPrompt_ = TTarnSession::Instance().SetPasswordPrompt({});
  }
  void TearDown() override {
    TTarnSession::Instance().SetPasswordPrompt(oldPrompt_);
    TTarnSession::Instance().ForgetPasswords();
  }
  TTarnSession::TPasswordPrompt oldPrompt_;
};

TEST_F(ImageFormat, PlainImagesOfEveryKindAreByteExactAndReadBack) {
  for (bool withComment : {false, true}) {
    SCOPED_TRACE(withComment);
    const TTableImageContent content = AllKindsContent(withComment);
    // The comment block is '*', then the length as a 16-bit number, then the bytes, placed before
    // the records.
    const QByteArray comment = withComment ? QByteArray("*") + I16(11) + "Contest log" : QByteArray();
    const QByteArray expected = PlainImage(2, 17, kAllKindsSection, comment + AllKindsRecords());
    const QByteArray image = Write(content);
    // Hex strings make a mismatch readable in the failure output.
    EXPECT_EQ(image.toHex().toStdString(), expected.toHex().toStdString());
    const TTableReadResult r = Read(image);
    ExpectSameContent(content, r);
    EXPECT_EQ(r.kind, 'S');
    // lastAutoInc is the highest AutoInc value read, here the 7 of the full record.
    EXPECT_EQ(r.lastAutoInc, 7);
  }
}

TEST_F(ImageFormat, ProtectedImagesAreByteExactAndOpenWithTheirPasswordOnly) {
  for (bool withComment : {false, true}) {
    SCOPED_TRACE(withComment);
    const TTableImageContent content = AllKindsContent(withComment);
    // The key block is the 38-character key text encrypted with the password, followed by the CRC
    // of the plain key text, low byte first.
    QByteArray keyBlock = kKeyText;
    TSapphire(QByteArray("s3cret").constData(), 6).Encrypt(keyBlock.data(), 38);
    const std::uint16_t crc = Crc16Modbus(kKeyText.constData(), 38);
    keyBlock += static_cast<char>(crc & 0xFF);
    keyBlock += static_cast<char>(crc >> 8);
    QByteArray tail = (withComment ? QByteArray("*") + I16(11) + "Contest log" : QByteArray()) + AllKindsRecords();
    // The comment and records are encrypted with the key text, not with the password.
    TSapphire(kKeyText.constData(), 38).Encrypt(tail.data(), static_cast<size_t>(tail.size()));
    // After the kind and key block come the two counts and the section length, and the section
    // itself stays plain.
    QByteArray body = QByteArray("P") + keyBlock + I32(2) + I32(17) + I32(static_cast<std::int32_t>(kAllKindsSection.size())) +
                      kAllKindsSection + tail;
    // The leading length counts its own 4 bytes as well as the body.
    const QByteArray expected = I32(static_cast<std::int32_t>(body.size() + 4)) + body;

    const QByteArray image = Write(content, QStringLiteral("s3cret"));
    EXPECT_EQ(image.toHex().toStdString(), expected.toHex().toStdString());
    const TTableReadResult r = Read(image, QStringLiteral("s3cret"));
    ExpectSameContent(content, r);
    EXPECT_EQ(r.kind, 'P');
    EXPECT_EQ(r.password, QStringLiteral("s3cret"));

    // Forgetting the saved password means each wrong password below is actually checked, not
    // bypassed by the password remembered from the read above.
    TTarnSession::Instance().ForgetPasswords();
    // An empty password, a change of case, a trailing space and an unrelated one are all refused,
    // and no records come back.
    for (const char* wrong : {"", "s3creT", "s3cret ", "x"}) {
      const TTableReadResult bad = Read(image, QString::fromLatin1(wrong));
      EXPECT_FALSE(bad.ok) << wrong;
      EXPECT_EQ(bad.error, QStringLiteral("Invalid password. Table cannot be open"));
      EXPECT_TRUE(bad.content.records.empty());
    }
  }
}

TEST_F(ImageFormat, EverySaveOfAProtectedTableHasAFreshKey) {
  const TTableImageContent content = AllKindsContent(true);
  TTableWriteOptions o;
  o.password = QStringLiteral("pw");
  QByteArray a, b;
  ASSERT_TRUE(WriteTableImage(content, o, &a, nullptr));
  ASSERT_TRUE(WriteTableImage(content, o, &b, nullptr));
  ASSERT_EQ(a.size(), b.size());
  // Bytes 5 to 44 are the 40-byte key block, after the length and kind; a new GUID on each save
  // changes it.
  EXPECT_NE(a.mid(5, 40), b.mid(5, 40));
  // Header and section are plain and equal; the encrypted tail differs almost everywhere.
  const qsizetype tailStart = 5 + 40 + 12 + kAllKindsSection.size();
  EXPECT_EQ(a.mid(45, tailStart - 45), b.mid(45, tailStart - 45));
  int same = 0;
  for (qsizetype i = tailStart; i < a.size(); ++i) same += a[i] == b[i];
  // Fewer than one byte in 16 may match between the two tails; with a repeated key, all of them
  // would match.
  EXPECT_LT(same, (a.size() - tailStart) / 16);
  ExpectSameContent(content, Read(a, QStringLiteral("pw")));
  ExpectSameContent(content, Read(b, QStringLiteral("pw")));
}

TEST_F(ImageFormat, DescriptorsCarryOriginDefaultAndExtra) {
  TTarnField call = MakeField("My Call", TTarnFieldKind::SmallStr, 12);  // space becomes "_"
  TTarnField day = MakeField("Day", TTarnFieldKind::Date);
  day.defaultText = "TODAY";
  day.extraText = "shown";
  TTarnField note = MakeField("Note", TTarnFieldKind::String, 200);
  note.origin = "LOG";
  note.extraText = "x~y";  // only the first two "~" separate
  TTableImageContent c;
  c.fields = Fields({call, day, note});
  // A descriptor is origin.name, then the code, then ~default~extra. These parts appear only when
  // needed, and an empty default is kept as '~~' when there is extra text.
  const QByteArray section = Section({"XXX.My_Call C", "XXX.Day d~TODAY~shown", "LOG.Note s200~~x~y"});
  const QByteArray image = Write(c);
  // With no records and no comment, the image is the header and the section alone.
  EXPECT_EQ(image, PlainImage(0, 3, section));
  const TTableReadResult r = Read(image);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.content.fields[0].name, "My_Call");
  EXPECT_EQ(r.content.fields[1].defaultText, "TODAY");
  EXPECT_EQ(r.content.fields[1].extraText, "shown");
  EXPECT_EQ(r.content.fields[2].origin, "LOG");
  EXPECT_EQ(r.content.fields[2].defaultText, "");
  EXPECT_EQ(r.content.fields[2].extraText, "x~y");
  // With no comment block, the comment stays unset rather than empty.
  EXPECT_FALSE(r.content.comment.has_value());
}

TEST_F(ImageFormat, ReaderTakesDescriptorShortForms) {
  // No origin, "s" without size, a lone "~" part that is all extra, a size-36 string.
  const QByteArray image = PlainImage(0, 4, Section({"Call A", "XXX.Note s", "XXX.Q 3~only", "XXX.Long s36"}));
  const TTableReadResult r = Read(image);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const TTarnFieldList& f = r.content.fields;
  EXPECT_EQ(f[0].origin, "XXX");
  EXPECT_EQ(f[0].kind, TTarnFieldKind::SmallStr);
  EXPECT_EQ(f[0].slotSize, 11);
  EXPECT_EQ(f[1].kind, TTarnFieldKind::String);
  EXPECT_EQ(f[1].size, 100);
  EXPECT_EQ(f[2].defaultText, "");
  EXPECT_EQ(f[2].extraText, "only");
  EXPECT_EQ(f[3].kind, TTarnFieldKind::String);
  EXPECT_EQ(f[3].size, 36);
  EXPECT_EQ(f[1].offset, 11);  // long kinds take no slot
  EXPECT_EQ(f[2].offset, 11);
  // 15 is the 11-byte Call slot plus the 4 bytes of Q, which starts at 11; the String fields add
  // nothing.
  EXPECT_EQ(f.FixedSize(), 15);
}

TEST_F(ImageFormat, EmptyImageIsHeaderAndSection) {
  QByteArray image;
  QString error;
  TTarnField d = MakeField("QSO Date", TTarnFieldKind::Date);
  d.defaultText = "TODAY";  // an empty image carries no defaults
  d.origin = "OLD";
  ASSERT_TRUE(CreateEmptyImage(Fields({MakeField("Call", TTarnFieldKind::SmallStr, 15), d}), &image, &error));
  // Neither the default nor the origin OLD is written: the origin comes out as XXX and the space
  // as '_'.
  const QByteArray section = Section({"XXX.Call F", "XXX.QSO_Date d"});
  EXPECT_EQ(image, PlainImage(0, 2, section));
  // The header is 17 bytes: the length, the kind byte and three 32-bit numbers.
  EXPECT_EQ(image.size(), 17 + section.size());
  // A table with no fields cannot be created.
  EXPECT_FALSE(CreateEmptyImage(TTarnFieldList(), &image, &error));
  EXPECT_EQ(error, "Error creating table (no field descriptions)");
}

TEST_F(ImageFormat, WriterRefusesWhatItsReaderWouldReject) {
  const TTarnFieldList fields = Fields({MakeField("Call", TTarnFieldKind::SmallStr, 4),
                                        MakeField("Note", TTarnFieldKind::String, 10000),
                                        MakeField("Pic", TTarnFieldKind::Blob)});
  // Builds a record for these fields with only Note set.
  auto record = [&](const QByteArray& note) {
    auto r = std::make_shared<TTarnRecordData>(fields);
    r->SetBytes(fields[1], note);
    return r;
  };
  struct Case {
    const char* what;
    std::function<void(TTableImageContent&, TTableWriteOptions&)> change;
    const char* error;  // the message, or its start
  };
  // Each case changes one thing in an otherwise valid content and must fail without touching out.
  const std::vector<Case> cases = {
      {"string of 8192", [&](auto& c, auto&) { c.records = {record("ok"), record(QByteArray(8192, 'x'))}; },
       "Record 2: Value of field 'Note' is too long (8192 characters, at most 8191)"},
      {"comment of 32768", [&](auto& c, auto&) { c.comment = QByteArray(32768, 'c'); },
       "Table comment is too long (32768 bytes, at most 32767)"},
      {"password of 256", [&](auto&, auto& o) { o.password = QString(256, 'p'); },
       "Password is too long (at most 255 characters)"},
      {"password outside the code page", [&](auto&, auto& o) { o.password = QString::fromUtf8("\u4e2d\u6587"); },
       "Password has characters that code page"},
      {"default with ~", [&](auto& c, auto&) {
         TTarnField f = MakeField("X", TTarnFieldKind::Integer);
         f.defaultText = "a~b";
         c.fields.Add(f);
       }, "Default or extra text of field 'X' cannot be stored"},
      {"section over 99999", [&](auto& c, auto&) {
         // 5000 descriptors of about 25 bytes each take the section well past 99999 bytes.
         for (int i = 0; i < 5000; ++i) c.fields.Add(MakeField(QStringLiteral("Field%1xxxxxxxxxx").arg(i), TTarnFieldKind::Integer));
       }, "Field descriptions are too long ("},
      {"record of other fields", [&](auto& c, auto&) { c.records = {std::make_shared<TTarnRecordData>()}; },
       "Record 1 does not match the fields of the table"},
  };
  for (const Case& k : cases) {
    TTableImageContent c;
    c.fields = fields;
    TTableWriteOptions o;
    k.change(c, o);
    // out starts with text, so the check below shows that a failed write leaves it unchanged.
    QByteArray out("untouched");
    QString error;
    EXPECT_FALSE(WriteTableImage(c, o, &out, &error)) << k.what;
    EXPECT_EQ(out, "untouched") << k.what;
    // Only the start is compared because some messages go on with details.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(k.error))) << error.toStdString();
  }
  // The limits themselves are fine.
  TTableImageContent c;
  c.fields = fields;
  c.records = {record(QByteArray(8191, 'x'))};
  c.comment = QByteArray(32767, 'c');
  TTableWriteOptions o;
  o.password = QString(255, 'p');
  QByteArray out;
  ASSERT_TRUE(WriteTableImage(c, o, &out, nullptr));
  const TTableReadResult r = Read(out, QString(255, 'p'));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.content.records[0]->GetBytes(fields[1]).size(), 8191);
}

TEST_F(ImageFormat, CheckValueFitsUsesTheFieldLimits) {
  QString error;
  const TTarnField call = MakeField("Call", TTarnFieldKind::SmallStr, 4);
  EXPECT_TRUE(CheckValueFits(call, "DL1A", &error));
  EXPECT_FALSE(CheckValueFits(call, "DL1AB", &error));
  EXPECT_EQ(error, "Value of field 'Call' is too long (5 characters, at most 4)");
  const TTarnField note = MakeField("Note", TTarnFieldKind::String, 100);
  EXPECT_TRUE(CheckValueFits(note, QByteArray(8191, 'x'), &error));
  // Only the bytes before the first NUL count, so 10 characters are checked against the limit.
  EXPECT_TRUE(CheckValueFits(note, QByteArray(10, 'x') + '\0' + QByteArray(9000, 'y'), &error));  // stored up to NUL
  EXPECT_FALSE(CheckValueFits(note, QByteArray(8192, 'x'), &error));
  // Fixed-size kinds get no length check here.
  EXPECT_TRUE(CheckValueFits(MakeField("N", TTarnFieldKind::Integer), QByteArray(100, 'x'), &error));
}

TEST_F(ImageFormat, ZeroValuesAreNotWritten) {
  // -0.0 is zero too; a String is stored up to its first NUL.
  const TTarnFieldList f = Fields({MakeField("F", TTarnFieldKind::Double), MakeField("S", TTarnFieldKind::String, 50)});
  TTableImageContent c;
  c.fields = f;
  auto r = std::make_shared<TTarnRecordData>(f);
  r->SetDouble(f[0], -0.0);
  // The string holds a NUL after 'ab'.
  r->SetLong(0, QByteArrayView("ab\0cd", 5));
  c.records = {r};
  // The length bytes are 0 for the Double and 4 for the String, so the Double's value is left out
  // and the String is written as length 2 followed by 'ab'.
  EXPECT_EQ(Write(c), PlainImage(1, 2, Section({"XXX.F f", "XXX.S s50"}), Bytes({0, 4}) + I32(2) + "ab"));
}

// A large table is built in two halves on two threads: the records must come back in file
// order with their own values, the same as through the one-thread path a load filter takes;
// damage in the second half keeps, in partial mode, exactly the records before it.
TEST_F(ImageFormat, LargeTablesReadTheSameOnTwoThreads) {
  TTableImageContent c = AllKindsContent(false);
  const TTarnFieldList& f = c.fields;
  c.records.clear();
  const int count = 40000;
  for (int i = 0; i < count; ++i) {
    auto r = std::make_shared<TTarnRecordData>(f);
    r->SetInt32(f[1], i);
    // 7919 shares no factor with 40000, so the AutoInc values run over all of 0..count-1 in a
    // mixed order; the highest is count - 1 even though the last record's value is not.
    r->SetInt32(f[9], (i * 7919) % count);
    // Call and Note are left empty on some records so that record lengths vary.
    if (i % 3) r->SetBytes(f[10], QByteArray::number(i % 1000));
    if (i % 5) r->SetBytes(f[12], QByteArray(i % 40, 'a' + i % 26));
    c.records.push_back(r);
  }
  QByteArray image;
  ASSERT_TRUE(WriteTableImage(c, {}, &image, nullptr));
  const TTableReadResult both = ReadTableImage(image, {});
  ExpectSameContent(c, both);
  TTableReadOptions filtered;
  // A filter that accepts everything sends the read down the one-thread path while keeping every
  // record.
  filtered.loadFilter = [](const TTarnRecordData&) { return true; };
  const TTableReadResult one = ReadTableImage(image, filtered);
  ASSERT_EQ(one.content.records.size(), both.content.records.size());
  for (size_t i = 0; i < one.content.records.size(); ++i)
    ASSERT_TRUE(*one.content.records[i] == *both.content.records[i]) << i;
  EXPECT_EQ(both.lastAutoInc, count - 1);
  EXPECT_EQ(one.lastAutoInc, count - 1);

  // Cut inside a record of the second half: partial mode keeps the records before it, the
  // same on both paths, and without partial mode nothing opens.
  const QByteArray cut = image.left(image.size() * 4 / 5 + 3);
  TTableReadOptions partial;
  partial.partial = true;
  const TTableReadResult kept = ReadTableImage(cut, partial);
  ASSERT_TRUE(kept.ok);
  EXPECT_TRUE(kept.partialFailure);
  ASSERT_GT(kept.content.records.size(), static_cast<size_t>(count / 2));
  ASSERT_LT(kept.content.records.size(), static_cast<size_t>(count));
  for (size_t i = 0; i < kept.content.records.size(); ++i)
    ASSERT_EQ(kept.content.records[i]->GetInt32(f[1]), static_cast<qint32>(i));
  partial.loadFilter = filtered.loadFilter;
  // The filtered, one-thread path keeps the same number of records from the same cut.
  EXPECT_EQ(ReadTableImage(cut, partial).content.records.size(), kept.content.records.size());
  EXPECT_FALSE(ReadTableImage(cut, {}).ok);
}

TEST_F(ImageFormat, ProgressCountsRecords) {
  TTableImageContent c = AllKindsContent(false);
  // 200 records in all, so progress moves one step every two records and reports each value from 0
  // to 100 once.
  for (int i = 0; i < 198; ++i) c.records.push_back(c.records[0]);
  std::vector<int> seen;
  TTableWriteOptions o;
  o.progress = [&](int p) { seen.push_back(p); };
  QByteArray image;
  ASSERT_TRUE(WriteTableImage(c, o, &image, nullptr));
  ASSERT_EQ(seen.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i);
  seen.clear();
  TTableReadOptions ro;
  ro.progress = [&](int p) { seen.push_back(p); };
  ASSERT_TRUE(ReadTableImage(image, ro).ok);
  ASSERT_EQ(seen.size(), 101u);
  // Reading gives 101 reports as well, the last being 100.
  EXPECT_EQ(seen.back(), 100);
}

}  // namespace
