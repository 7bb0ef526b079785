/*
 * Checks how TFlagPictures reads a flag file of fixed-size pictures. Flag numbers count from the
 * end: flag 1 is the last whole picture, and flag 0 shows the same picture as flag Count().
 * Numbers or pixels outside the range give -1 or an empty picture. Pixels are encoded two per
 * byte, bottom row first, with the left pixel in the high four bits. LoadFlagPictures reports a
 * missing file with one message, and it loads a file that has trailing bytes.
 */
#include "callsign/FlagPictures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using TPixels = TFlagPictures::TPixels;


TEST(FlagPictures, NumbersCountFromTheEndOfTheFile) {
  // Three pictures filled with 1, 2, 3 in file order, and a partial picture after them.
  QByteArray file;
  for (quint8 v : {1, 2, 3}) file += TFlagPictures::EncodePicture(TFlagPictures::Filled(v));
  // The 50 trailing bytes are less than one picture, so they are not counted and Count stays 3.
  file += QByteArray(50, '\x77');
  const TFlagPictures flags(file);
  ASSERT_EQ(flags.Count(), 3);
  EXPECT_EQ(flags.PixelIndex(1, 0, 0), 3);  // flag 1 is the last picture
  EXPECT_EQ(flags.PixelIndex(3, 0, 0), 1);
  EXPECT_EQ(flags.PixelIndex(0, 0, 0), 1);  // flag 0 and flag `count` show the same picture
  EXPECT_EQ(flags.Picture(0), flags.Picture(3));
  for (int outside : {-1, 4, 65535}) {
    EXPECT_TRUE(flags.Picture(outside).isEmpty()) << outside;
    EXPECT_EQ(flags.PixelIndex(outside, 0, 0), -1) << outside;
  }
  // x equal to kWidth is one past the last column, so it reads as outside.
  EXPECT_EQ(flags.PixelIndex(1, TFlagPictures::kWidth, 0), -1);
  EXPECT_EQ(flags.PixelIndex(1, 0, -1), -1);
  EXPECT_TRUE(TFlagPictures().Picture(0).isEmpty());
}

TEST(FlagPictures, RowsAreStoredBottomFirstWithTheLeftPixelHigh) {
  TPixels p{};
  for (int y = 0; y < TFlagPictures::kHeight; ++y)
    for (int x = 0; x < TFlagPictures::kWidth; ++x) p[y][x] = quint8((x + 3 * y) % 16);
  const QByteArray picture = TFlagPictures::EncodePicture(p);
  ASSERT_EQ(picture.size(), TFlagPictures::kPictureBytes);
  // Byte 0 holds the two leftmost pixels of the bottom row.
  EXPECT_EQ(quint8(picture[0]), (p[11][0] << 4) | p[11][1]);
  // The last byte holds the right end of the top row: p[0][16] = 0 and p[0][17] = 1, giving 0x01.
  EXPECT_EQ(quint8(picture[107]), (p[0][16] << 4) | p[0][17]);
  const TFlagPictures flags(picture);
  for (int y = 0; y < TFlagPictures::kHeight; ++y)
    for (int x = 0; x < TFlagPictures::kWidth; ++x) ASSERT_EQ(flags.PixelIndex(1, x, y), p[y][x]) << x << "," << y;
}

TEST(FlagPictures, LoadReportsAMissingFile) {
  TTestDataFolder folder;
  // Collects the messages raised during the load, so the test can check the single error's text
  // and caption.
  TMessageRecorder messages;
  TFlagPictures flags;
  EXPECT_FALSE(LoadFlagPictures(folder.File("flags.dll"), &flags));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_EQ(messages.Messages()[0].text, "Error open flags.dll");
  EXPECT_EQ(messages.Messages()[0].caption, "Error!");

  // The three extra bytes after the one picture are ignored, so Count is 1.
  WriteWholeFile(folder.File("flags.dll"), TFlagPictures::EncodePicture(TFlagPictures::Filled(9)) + "xyz");
  EXPECT_TRUE(LoadFlagPictures(folder.File("flags.dll"), &flags));
  EXPECT_EQ(flags.Count(), 1);
  EXPECT_EQ(flags.PixelIndex(1, 5, 5), 9);
}

}  // namespace
