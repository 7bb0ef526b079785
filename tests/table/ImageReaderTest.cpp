// The reader's checks and messages, each shown by a small fixture, partial reading, load
// filters and the order in which passwords are tried.
#include "ImageTestUtil.h"
#include "support/TestSupport.h"
#include "table/TarnSession.h"

#include <gtest/gtest.h>

using namespace imagetest;

namespace {

QByteArray Fixture(const char* name) { return ReadWholeFile(TestSourcePath(QStringLiteral("table/image_fixtures/") + name)); }

class ImageReader : public ::testing::Test {
 protected:
  void SetUp() override {
    TTarnSession& s = TTarnSession::Instance();
    s.ForgetPasswords();
    oldPrompt_ = s.SetPasswordPrompt({});
    oldNotifier_ = s.SetInvalidPasswordNotifier({});
  }
  void TearDown() override {
    TTarnSession& s = TTarnSession::Instance();
    s.SetPasswordPrompt(oldPrompt_);
    s.SetInvalidPasswordNotifier(oldNotifier_);
    s.SetMaxAttempts(3);
    s.ForgetPasswords();
  }
  TTarnSession::TPasswordPrompt oldPrompt_;
  TTarnSession::TInvalidPasswordNotifier oldNotifier_;
};

TEST_F(ImageReader, EveryFailureHasItsMessage) {
  const struct {
    const char* fixture;
    const char* error;
  } cases[] = {
      {"error_image.tbl", "Disk is full"},
      {"bad_kind.tbl", "Buffer structure corruption!"},
      {"section_too_long.tbl", "Buffer structure corruption!"},
      {"protected.tbl", "Invalid password. Table cannot be open"},
      {"empty_descriptor.tbl", "Error in buffer structure (field description section)"},
      {"missing_separator.tbl", "Error in buffer structure (field description section)"},
      {"cut_in_last_record.tbl", "Unexpected end of buffer"},
      {"truncated_header.tbl", "Unexpected end of buffer"},
      {"huge_blob_length.tbl", "Unexpected end of buffer"},
      {"field_wrong_length.tbl", "Field 'Call' has wrong length 6 in record 1"},
      {"long_field_map_byte.tbl", "Field 'Note' has wrong length 5 in record 1"},
      {"string_wrong_length.tbl", "String field 'Note' has wrong length 9000 in record 2"},
      {"blob_wrong_length.tbl", "BLOB field 'Pic' has wrong length -1 in record 1"},
      {"record_count_mismatch.tbl", "Number of records read (2) does not match declared record count (3)"},
      {"huge_record_count.tbl", "Number of records read (2) does not match declared record count (2147483647)"},
  };
  for (const auto& c : cases) {
    const QByteArray image = Fixture(c.fixture);
    ASSERT_FALSE(image.isEmpty()) << c.fixture;
    const TTableReadResult r = Read(image);
    EXPECT_FALSE(r.ok) << c.fixture;
    EXPECT_EQ(r.error.toStdString(), c.error) << c.fixture;
    EXPECT_TRUE(r.content.records.empty()) << c.fixture;
    EXPECT_EQ(r.content.fields.Count(), 0) << c.fixture;
  }
}

TEST_F(ImageReader, PartialModeKeepsTheRecordsBeforeAFailure) {
  TTableReadOptions o;
  o.partial = true;
  TTableReadResult r = ReadTableImage(Fixture("cut_in_last_record.tbl"), o);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.partialFailure);
  EXPECT_EQ(r.error, "Unexpected end of buffer");
  ASSERT_EQ(r.content.records.size(), 1u);
  const TTarnFieldList& f = r.content.fields;
  EXPECT_EQ(r.content.records[0]->GetBytes(f[0]), "K1A");
  EXPECT_EQ(r.content.records[0]->GetBytes(f[1]), "first");
  EXPECT_EQ(r.content.records[0]->GetBytes(f[2]), QByteArray("\x01\x02"));

  r = ReadTableImage(Fixture("string_wrong_length.tbl"), o);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.error, "String field 'Note' has wrong length 9000 in record 2");
  EXPECT_EQ(r.content.records.size(), 1u);

  // Fewer records than declared is no failure in partial mode.
  r = ReadTableImage(Fixture("record_count_mismatch.tbl"), o);
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.partialFailure);
  EXPECT_TRUE(r.error.isEmpty());
  EXPECT_EQ(r.content.records.size(), 2u);

  // Failures before the records are not softened.
  EXPECT_FALSE(ReadTableImage(Fixture("missing_separator.tbl"), o).ok);
}

TEST_F(ImageReader, LoadFilterDropsRecordsAndWaivesTheCountCheck) {
  TTableReadOptions o;
  o.loadFilter = [](const TTarnRecordData& r) { return r.Fixed().startsWith("K2"); };
  const TTableReadResult r = ReadTableImage(Fixture("record_count_mismatch.tbl"), o);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  ASSERT_EQ(r.content.records.size(), 1u);
  EXPECT_EQ(r.content.records[0]->GetBytes(r.content.fields[0]), "K2B");
}

// A header whose record count was lowered (here from 2 to 1, byte for byte) must not hide
// the records behind it: a plain read fails and says how many there are, a repair or a
// partial read takes every whole record; a total length that disagrees is caught as well.
TEST_F(ImageReader, ALoweredRecordCountNeverHidesRecords) {
  const QByteArray lowered = Fixture("lowered_record_count.tbl");
  ASSERT_FALSE(lowered.isEmpty());
  TTableReadResult r = Read(lowered);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.countDisagrees);
  EXPECT_EQ(r.error, "Number of records read (2) does not match declared record count (1)");

  TTableReadOptions repair;
  repair.beyondDeclaredCount = true;
  r = ReadTableImage(lowered, repair);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(r.countDisagrees);
  ASSERT_EQ(r.content.records.size(), 2u);
  EXPECT_EQ(r.content.records[1]->GetBytes(r.content.fields[0]), "K2B");

  TTableReadOptions partial;
  partial.partial = true;
  r = ReadTableImage(lowered, partial);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.partialFailure);
  EXPECT_EQ(r.content.records.size(), 2u);
  EXPECT_EQ(r.error, "Number of records read (2) does not match declared record count (1)");

  // A load filter waives a count that is too high, never one that is too low.
  TTableReadOptions filtered;
  filtered.loadFilter = [](const TTarnRecordData&) { return true; };
  EXPECT_TRUE(ReadTableImage(lowered, filtered).countDisagrees);

  // Past the declared count a repair stops at bytes that are no record.
  const QByteArray section = Section({"XXX.A 9", "XXX.B 9"});
  const QByteArray two = Bytes({1, 0}) + "x" + Bytes({1, 0}) + "y";
  r = ReadTableImage(PlainImage(1, 2, section, two + Bytes({99, 99, 99})), repair);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.content.records.size(), 2u);

  // The total length: one more or one less than the image is a disagreement too.
  for (const int delta : {-1, 1}) {
    QByteArray image = PlainImage(2, 2, section, two);
    const QByteArray total = I32(static_cast<std::int32_t>(image.size() + delta));
    image.replace(0, 4, total);
    r = Read(image);
    EXPECT_FALSE(r.ok) << delta;
    EXPECT_TRUE(r.countDisagrees) << delta;
    EXPECT_EQ(r.error.toStdString(), QStringLiteral("Declared table length (%1) does not match the length read (%2)")
                                         .arg(image.size() + delta)
                                         .arg(image.size())
                                         .toStdString());
    r = ReadTableImage(image, repair);
    ASSERT_TRUE(r.ok) << delta;
    EXPECT_TRUE(r.countDisagrees);
    EXPECT_EQ(r.content.records.size(), 2u);
  }
  // A sound image disagrees with nothing.
  r = Read(PlainImage(2, 2, section, two));
  ASSERT_TRUE(r.ok);
  EXPECT_FALSE(r.countDisagrees);
}

TEST_F(ImageReader, RecordsAreCheckedAgainstTheirSlots) {
  const QByteArray section = Section({"XXX.Call 4", "XXX.N l", "XXX.Id a"});
  // A SmallStr may fill its whole slot (size + 1), a SmallInt may be shorter than its slot.
  TTableReadResult r = Read(PlainImage(2, 3, section,
                                       Bytes({5, 1, 4}) + "ABCDE" + "\x07" + I32(3) + Bytes({0, 0, 4}) + I32(-9)));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const TTarnFieldList& f = r.content.fields;
  EXPECT_EQ(r.content.records[0]->GetBytes(f[0]), "ABCDE");
  EXPECT_EQ(r.content.records[0]->GetInt16(f[1]), 7);
  EXPECT_EQ(r.lastAutoInc, 3);
  // One byte over the slot is an error; so is an integer map byte over its size.
  r = Read(PlainImage(1, 3, section, Bytes({0, 3, 0}) + "abc"));
  EXPECT_EQ(r.error, "Field 'N' has wrong length 3 in record 1");
  r = Read(PlainImage(1, 3, section, Bytes({6, 0, 0}) + "ABCDEF"));
  EXPECT_EQ(r.error, "Field 'Call' has wrong length 6 in record 1");
}

TEST_F(ImageReader, CommentAndTrailingBytes) {
  const QByteArray section = Section({"XXX.A 9", "XXX.B 9", "XXX.C 9", "XXX.D 9"});
  // No records: a comment needs only its 3 bytes, even with 4 fields.
  TTableReadResult r = Read(PlainImage(0, 4, section, QByteArray("*") + I16(0)));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.content.comment, QByteArray(""));
  // Bytes fewer than a presence map after the last record are ignored.
  r = Read(PlainImage(1, 4, section, QByteArray(4, '\0') + "xyz"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.content.records.size(), 1u);
  EXPECT_FALSE(r.content.comment.has_value());
  // A comment longer than the image, or of negative length.
  EXPECT_EQ(Read(PlainImage(0, 4, section, QByteArray("*") + I16(10) + "short")).error, "Unexpected end of buffer");
  EXPECT_EQ(Read(PlainImage(0, 4, section, QByteArray("*") + I16(-1))).error, "Buffer structure corruption!");
}

TEST_F(ImageReader, HeaderCountsOutOfRange) {
  const QByteArray section = Section({"XXX.A 9"});
  EXPECT_EQ(Read(PlainImage(0, 0, section)).error, "Buffer structure corruption!");
  EXPECT_EQ(Read(PlainImage(0, -1, section)).error, "Buffer structure corruption!");
  EXPECT_EQ(Read(PlainImage(-5, 1, section)).error,
            "Number of records read (0) does not match declared record count (-5)");
  // Section length beyond the image, and a huge field count with a short section.
  QByteArray img = PlainImage(0, 1, section);
  img.chop(1);
  EXPECT_EQ(Read(img).error, "Unexpected end of buffer");
  EXPECT_EQ(Read(PlainImage(0, 0x7fffffff, section)).error, "Error in buffer structure (field description section)");
  // Unknown type codes and junk after a fixed code.
  EXPECT_EQ(Read(PlainImage(0, 1, Section({"XXX.A ?"}))).error, "Error in buffer structure (field description section)");
  EXPECT_EQ(Read(PlainImage(0, 1, Section({"XXX.A i4"}))).error, "Error in buffer structure (field description section)");
  EXPECT_EQ(Read(PlainImage(0, 1, Section({"XXX.A s-4"}))).error, "Error in buffer structure (field description section)");
  EXPECT_EQ(Read(PlainImage(0, 1, Section({"XXX.A"}))).error, "Error in buffer structure (field description section)");
}

TEST_F(ImageReader, PasswordsAreTriedInOrder) {
  const QByteArray image = Fixture("protected.tbl");
  TTarnSession& s = TTarnSession::Instance();
  std::vector<bool> notified;
  s.SetInvalidPasswordNotifier([&](bool more) { notified.push_back(more); });
  int asked = 0;
  std::vector<QString> answers;
  s.SetPasswordPrompt([&](const QString& name) -> std::optional<QString> {
    EXPECT_EQ(name, "log.tvk");
    if (static_cast<size_t>(asked) >= answers.size()) return std::nullopt;
    return answers[static_cast<size_t>(asked++)];
  });
  TTableReadOptions o;
  o.tableName = "log.tvk";

  // Three wrong answers: told twice that another attempt follows, then once that none does.
  answers = {"a", "b", "c", "right"};
  TTableReadResult r = ReadTableImage(image, o);
  EXPECT_EQ(r.error, "Invalid password. Table cannot be open");
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(notified, (std::vector<bool>{true, true, false}));

  // The right answer on the second attempt opens it and is remembered.
  asked = 0;
  notified.clear();
  answers = {"wrong", "right"};
  r = ReadTableImage(image, o);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.password, "right");
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(notified, std::vector<bool>{true});
  EXPECT_TRUE(s.RememberedPasswords().contains("right"));

  // Now the remembered password opens it without asking, even when the table's own is wrong.
  asked = 0;
  o.password = "stale";
  r = ReadTableImage(image, o);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(r.content.records[0]->GetBytes(r.content.fields[0]), "K1ABC");

  // Cancelling ends the attempts at once.
  s.ForgetPasswords();
  answers.clear();
  notified.clear();
  s.SetMaxAttempts(5);
  r = ReadTableImage(image, o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(notified.empty());
}

TEST_F(ImageReader, DefaultNotifierShowsTheMessageOnlyWhenAnotherAttemptFollows) {
  TMessageRecorder recorder;
  TTarnSession& s = TTarnSession::Instance();
  s.SetPasswordPrompt([](const QString&) { return std::optional<QString>("nope"); });
  s.SetMaxAttempts(2);
  EXPECT_FALSE(Read(Fixture("protected.tbl")).ok);
  EXPECT_EQ(recorder.Texts(), QStringList{"Password is invalid. Try again"});
}

TEST_F(ImageReader, GarbageNeverCrashes) {
  // Every prefix of a valid image and every single-byte change of it gives a result.
  const QByteArray image = Fixture("cut_in_last_record.tbl");
  for (qsizetype n = 0; n <= image.size(); ++n) (void)Read(image.left(n));
  for (qsizetype i = 0; i < image.size(); ++i) {
    for (int v : {0x00, 0x04, 0x12, 0x2a, 0x7f, 0xff}) {
      QByteArray changed = image;
      changed[i] = static_cast<char>(v);
      const TTableReadResult r = Read(changed);
      EXPECT_TRUE(r.ok || !r.error.isEmpty() || changed[4] == 'E');
    }
  }
}

}  // namespace
