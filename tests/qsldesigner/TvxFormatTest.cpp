// The project file: byte-exact files written out here by hand, the version-4 reader, and
// every way a damaged file is refused.
#include "qsldesigner/TvxFormat.h"
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/TvxWriter.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Hex text (blanks ignored) to bytes.
QByteArray H(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }
QByteArray Zeros(int n) { return QByteArray(n, '\0'); }
// Four bytes, least significant first: I32(-1) is FF FF FF FF and I32(258) is 02 01 00 00.
QByteArray I32(int32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return b;
}

// The page part of a new A4 design: paper "A4", portrait, 210 x 297, margins 10 10 10 5.
QByteArray A4Page() {
  // The paper name is a length byte and a 50-byte field (2, "A4", 48 zeros), then the orientation
  // byte; six 8-byte doubles follow, 100 bytes in all.
  return H("02 41 34") + Zeros(48) + H("00") +    // paper name, orientation
         H("000000000040 6A40") +                 // 210
         H("000000000090 7240") +                 // 297
         H("000000000000 2440 000000000000 2440 000000000000 2440") +  // 10 10 10
         H("000000000000 1440");                  // 5
}
// Date format 0, contact count, 0 points between, grid 3 mm, no background.
QByteArray Formats(int count) { return I32(0) + I32(count) + I32(0) + I32(3) + I32(0) + H("00"); }
// Two margins, two steps and the label size as doubles, then the column and row counts as ints: 56
// bytes.
QByteArray LabelSheet() {
  return H("000000000000 2440 000000000000 2440") +   // margins 10, 10
         H("00000000 00C0 5740 000000000000 3E40") +  // steps 95, 30
         H("00000000 00C0 5740 000000000000 3E40") +  // size 95, 30
         I32(2) + I32(5);
}

// The fixed part of a figure after its strings, with the model's defaults.
QByteArray FigureTail(int x1, int y1, int x2, int y2) {
  // The tail is 52 bytes: 14 of font and alignment, 12 of pen, brush and width, 5 of style and
  // sides, and 21 of corners, opaque and selected.
  return I32(12) + I32(0) + I32(0) + H("00 01") +         // font size, style, colour; valign, halign
         I32(0) + I32(0xFFFFFF) + I32(1) +               // pen, brush, width
         H("00 01 01 01 01") +                            // style, sides
         I32(x1) + I32(y1) + I32(x2) + I32(y2) + I32(-1) + H("01");  // corners, opaque, selected
}

const QByteArray kMagic5 = QByteArray("VELMORANDI    5");
const QByteArray kMagic4 = QByteArray("VELMORANDI    4");

// A new design of each kind is written byte for byte, read back as that kind and written again
// unchanged; only the labels kind puts a label sheet between the formats and the figure count.
TEST(TvxFormat, EmptyProjectOfEachKindByteForByte) {
  struct Case {
    TProjectKind kind;
    QByteArray bytes;
  };
  const Case cases[] = {
      {TProjectKind::QslCard, kMagic5 + I32(1) + A4Page() + Formats(1) + I32(0)},
      {TProjectKind::Labels, kMagic5 + I32(2) + A4Page() + Formats(1) + LabelSheet() + I32(0)},
      // A log page stores its contacts per page (30), not per card.
      {TProjectKind::Log, kMagic5 + I32(3) + A4Page() + Formats(30) + I32(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(WriteTvx(NewProject(c.kind)).toHex(' '), c.bytes.toHex(' '));
    const TTvxReadResult r = ReadTvx(c.bytes);
    ASSERT_TRUE(r.ok) << r.reason.toStdString();
    EXPECT_EQ(r.project.Kind, c.kind);
    EXPECT_EQ(WriteTvx(r.project), c.bytes);
  }
}

TEST(TvxFormat, OneFigureOfEachTypeByteForByte) {
  // Type 1 is written with an empty text (length 0), the others with the 10 characters of
  // "[CALL]\nTNX"; then come the 13-character font name, the tail and a zero picture flag.
  for (uint8_t type = 1; type <= 5; ++type) {
    SCOPED_TRACE(type);
    TQslProject p = NewProject(TProjectKind::QslCard);
    TFigureObj f = NewFigure(static_cast<TFigureType>(type), 20, 30, 1, 0, -1);
    f.XEnd = 120;
    f.YEnd = 70;
    f.Text = type == 1 ? QString() : QStringLiteral("[CALL]\nTNX");
    p.Figures.push_back(f);
    const QByteArray text = type == 1 ? I32(0) : I32(10) + QByteArray("[CALL]\nTNX");
    const QByteArray expected = kMagic5 + I32(1) + A4Page() + Formats(1) + I32(1) + QByteArray(1, char(type)) + text +
                                I32(13) + QByteArray("MS Sans Serif") + FigureTail(20, 30, 120, 70) + H("00");
    EXPECT_EQ(WriteTvx(p).toHex(' '), expected.toHex(' '));
    const TTvxReadResult r = ReadTvx(expected);
    ASSERT_TRUE(r.ok) << r.reason.toStdString();
    ASSERT_EQ(r.project.Figures.size(), 1u);
    EXPECT_EQ(r.project.Figures[0].Text, f.Text);
    EXPECT_EQ(r.project.Figures[0].YEnd, 70);
  }
}

TEST(TvxFormat, SmallestFigureRecordsFillTheFileExactly) {
  // Three 62-byte records of empty strings and no picture, nothing after them.
  const QByteArray empty = H("00") + I32(0) + I32(0) + FigureTail(0, 0, 0, 0) + H("00");
  // 1 type byte, 4 + 4 for the two empty string lengths, 52 of tail and 1 picture flag make 62.
  ASSERT_EQ(empty.size(), 62);
  const QByteArray bytes = kMagic5 + I32(1) + A4Page() + Formats(1) + I32(3) + empty + empty + empty;
  const TTvxReadResult r = ReadTvx(bytes);
  ASSERT_TRUE(r.ok) << r.reason.toStdString();
  EXPECT_EQ(r.project.Figures.size(), 3u);
  // One byte short in the third record fails the whole read.
  EXPECT_FALSE(ReadTvx(bytes.chopped(1)).ok);
}

TEST(TvxFormat, PictureBlockIsFlagLengthAndBmpBytes) {
  QImage img(3, 2, QImage::Format_RGB888);
  img.fill(Qt::red);
  TQslProject p = NewProject(TProjectKind::QslCard);
  p.Figures.push_back(NewFigure(TFigureType::Square, 0, 0, 1, 0, -1));
  p.Figures[0].Picture = TPicture::FromImage(img);
  p.BackgroundImage = p.Figures[0].Picture;
  const QByteArray bmp = p.Figures[0].Picture.Bytes();
  ASSERT_TRUE(bmp.startsWith("BM"));
  const QByteArray bytes = WriteTvx(p);
  QByteArray block(1, '\1');
  // The block is the flag 1, the BMP's length, a zero int and the BMP bytes; the figure's picture
  // ends the file.
  block += I32(static_cast<int32_t>(bmp.size())) + I32(0) + bmp;
  EXPECT_TRUE(bytes.endsWith(block));
  // 15 of magic, 4 of kind, 100 of page and the 20 bytes of the five ints in Formats give 139,
  // where the background flag stands, so the same block appears first as the background.
  EXPECT_EQ(bytes.indexOf(block), kMagic5.size() + 4 + A4Page().size() + 20);  // the background
  const TTvxReadResult r = ReadTvx(bytes);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.project.Figures[0].Picture.Image().pixelColor(1, 1), QColor(Qt::red));
}

TEST(TvxFormat, VersionFourFixedFieldsReadAndSavedAsVersionFive) {
  // Version 4 keeps text in 80 characters and the font name in 100: a longer text was cut
  // by its writer, and what the field holds is what comes back.
  const QByteArray text80(80, 'x');
  // In version 4 the text is a length byte and an 80-byte field, and the font name a length byte
  // (5) and a 100-byte field ("Arial" and 95 zeros).
  QByteArray v4 = kMagic4 + I32(2) + A4Page() + Formats(1) + LabelSheet() + I32(1) + H("04") +
                  QByteArray(1, char(80)) + text80 + QByteArray(1, char(5)) + QByteArray("Arial") + Zeros(95) +
                  FigureTail(1, 2, 3, 4) + H("00");
  const TTvxReadResult r = ReadTvx(v4);
  ASSERT_TRUE(r.ok) << r.reason.toStdString();
  EXPECT_EQ(r.version, 4);
  EXPECT_EQ(r.project.Labels.ColCount, 2);
  ASSERT_EQ(r.project.Figures.size(), 1u);
  EXPECT_EQ(r.project.Figures[0].Text, QString(80, u'x'));
  EXPECT_EQ(r.project.Figures[0].FontName, QStringLiteral("Arial"));
  // Saved as version 5, both lengths become four-byte ints and the padding is gone.
  const QByteArray v5 = kMagic5 + I32(2) + A4Page() + Formats(1) + LabelSheet() + I32(1) + H("04") + I32(80) +
                        text80 + I32(5) + QByteArray("Arial") + FigureTail(1, 2, 3, 4) + H("00");
  EXPECT_EQ(WriteTvx(r.project).toHex(' '), v5.toHex(' '));
}

TEST(TvxFormat, LabelValuesOnlyInLabelDesigns) {
  TQslProject labels = NewProject(TProjectKind::Labels);
  labels.Labels = {12.5, 7, 70, 40, 66, 38, 3, 7};
  const TTvxReadResult r = ReadTvx(WriteTvx(labels));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.project.Labels.LabelLeftMargin, 12.5);
  EXPECT_EQ(r.project.Labels.HorizStep, 70);
  EXPECT_EQ(r.project.Labels.LabelHeight, 38);
  EXPECT_EQ(r.project.Labels.RowCount, 7);
  // The same values in a card design are not written, and the card reads with the defaults.
  TQslProject card = labels;
  card.Kind = TProjectKind::QslCard;
  const TTvxReadResult rc = ReadTvx(WriteTvx(card));
  ASSERT_TRUE(rc.ok);
  // 95 is the step a new design holds, as LabelSheet writes it.
  EXPECT_EQ(rc.project.Labels.HorizStep, 95);
}

TEST(TvxFormat, DamagedFilesAreRefusedWithTheirMessage) {
  // A card with one figure of type 4, text "ab" and font "Arial"; each case below damages it in
  // one place.
  const QByteArray good = kMagic5 + I32(1) + A4Page() + Formats(1) + I32(1) + H("04") + I32(2) + QByteArray("ab") +
                          I32(5) + QByteArray("Arial") + FigureTail(1, 2, 3, 4) + H("00");
  ASSERT_TRUE(ReadTvx(good).ok);
  // The figure count starts after 15 of magic, 4 of kind, 100 of page and 21 of formats: offset
  // 140.
  const qsizetype figStart = kMagic5.size() + 4 + A4Page().size() + Formats(1).size();
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* message;
  };
  // Copies good and overwrites its bytes at the offset with the replacement, keeping the length.
  auto with = [&](qsizetype at, const QByteArray& replacement) {
    QByteArray b = good;
    b.replace(at, replacement.size(), replacement);
    return b;
  };
  // Offset 15 is the kind; 19 is the paper length byte, where 51 overruns the 50-byte field; 19+52
  // is the page width, past name and orientation; figStart-5 is the grid unit, figStart-1 the
  // background flag, figStart the figure count and figStart+5 the text length after the type byte.
  // Another version's magic gives the unknown-format message and every other case the load error.
  const Case cases[] = {
      {"empty", QByteArray(), kTvxUnknownFormat},
      {"other magic", QByteArray("VELMORANDI    6") + good.mid(15), kTvxUnknownFormat},
      {"only the magic", kMagic5, kTvxLoadError},
      {"kind 4", with(15, I32(4)), kTvxLoadError},
      {"paper name of 51", with(19, H("33")), kTvxLoadError},
      {"page width 0", with(19 + 52, Zeros(8)), kTvxLoadError},
      {"page width NaN", with(19 + 52, H("000000000000F87F")), kTvxLoadError},
      {"grid unit 2", with(figStart - 5, I32(2)), kTvxLoadError},
      {"background flag 7", with(figStart - 1, H("07")), kTvxLoadError},
      {"figure count past the end", with(figStart, I32(2)), kTvxLoadError},
      {"negative figure count", with(figStart, I32(-1)), kTvxLoadError},
      {"text length past the end", with(figStart + 5, I32(1000)), kTvxLoadError},
      {"negative text length", with(figStart + 5, I32(-2)), kTvxLoadError},
      {"cut in the last figure", good.left(good.size() - 1), kTvxLoadError},
      {"picture larger than the file", good.left(good.size() - 1) + H("01") + I32(100) + I32(0) + QByteArray(10, 'B'),
       kTvxLoadError},
      {"picture size negative", good.left(good.size() - 1) + H("01") + I32(-1) + I32(-1), kTvxLoadError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TTvxReadResult r = ReadTvx(c.bytes);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    EXPECT_FALSE(r.reason.isEmpty());
    // A refused file yields no partial project.
    EXPECT_TRUE(r.project.Figures.empty());
  }
}

TEST(TvxFormat, LabelStepsOfZeroAreRaisedToTheirLimitsWithAWarning) {
  // Margins 0, horizontal step 0, vertical step 30, width 0, height 30, columns 0, rows 500, then
  // no figures.
  const QByteArray bytes = kMagic5 + I32(2) + A4Page() + Formats(1) + Zeros(16) + Zeros(8) +
                           H("000000000000 3E40") + Zeros(8) + H("000000000000 3E40") + I32(0) + I32(500) + I32(0);
  const TTvxReadResult r = ReadTvx(bytes);
  ASSERT_TRUE(r.ok) << r.reason.toStdString();
  EXPECT_EQ(r.project.Labels.HorizStep, 10);
  EXPECT_EQ(r.project.Labels.LabelWidth, 10);
  EXPECT_EQ(r.project.Labels.VertStep, 30);
  EXPECT_EQ(r.project.Labels.ColCount, 1);
  EXPECT_EQ(r.project.Labels.RowCount, 100);
  // The step and width rise to 10, columns rise to 1 and rows fall to 100, while the vertical step
  // of 30 stays: four values change and four warnings come back.
  EXPECT_EQ(r.warnings.size(), 4);
}

TEST(TvxFormat, SaveReplacesTheFileWholeAndReadsBack) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("card.tvx"));
  TQslProject p = NewProject(TProjectKind::QslCard);
  p.Figures.push_back(NewFigure(TFigureType::Label, 5, 5, 1, 0, 0));
  ASSERT_TRUE(SaveTvxFile(path, p));
  p.Figures.clear();
  // Saving again with no figures must leave the shorter file, with nothing of the first save left
  // after it.
  ASSERT_TRUE(SaveTvxFile(path, p));
  const TTvxReadResult r = ReadTvxFile(path);
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.project.Figures.empty());
  // No other file is left beside the design after the two saves.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("card.tvx")});
  QString error;
  // A folder that does not exist fails the save and fills error.
  EXPECT_FALSE(SaveTvxFile(dir.filePath(QStringLiteral("no/such/folder.tvx")), p, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadTvxFile(dir.filePath(QStringLiteral("missing.tvx"))).message, QString::fromLatin1(kTvxLoadError));
}

}  // namespace
