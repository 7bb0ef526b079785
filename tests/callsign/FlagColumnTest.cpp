// Flag pictures on screen: the picture of a flag number in the palette's colours, and a
// grid column of flag numbers drawn as pictures.
#include "callsign/FlagPictures.h"
#include "callsign/ui/FlagColumn.h"

#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Flag 1 red with a blue top-left pixel, flag 2 green (flag n lies (count - n) pictures in).
TFlagPictures TwoFlags() {
  TFlagPictures::TPixels red = TFlagPictures::Filled(9);
  red[0][0] = 12;
  const QByteArray green = TFlagPictures::EncodePicture(TFlagPictures::Filled(10));
  return TFlagPictures(green + TFlagPictures::EncodePicture(red));
}

quint32 Rgb(const QImage& image, QPoint at) { return image.pixel(at) & 0xFFFFFFu; }

TEST(FlagColumn, PictureOfAFlagNumber) {
  const TFlagPictures flags = TwoFlags();
  const QImage red = FlagImage(flags, 1);
  ASSERT_EQ(red.size(), QSize(18, 12));
  EXPECT_EQ(Rgb(red, {0, 0}), 0x0000FFu);  // top row first
  EXPECT_EQ(Rgb(red, {17, 11}), 0xFF0000u);
  EXPECT_EQ(Rgb(FlagImage(flags, 2), {9, 6}), 0x00FF00u);
  EXPECT_EQ(Rgb(FlagImage(flags, 0), {9, 6}), 0x00FF00u);  // 0: the first picture of the file
  for (int none : {3, -1, 65535}) EXPECT_TRUE(FlagImage(flags, none).isNull()) << none;
  EXPECT_TRUE(FlagImage(TFlagPictures(), 0).isNull());
}

TEST(FlagColumn, TheFlagColumnDrawsPicturesAndFollowsColumnChanges) {
  const TFlagPictures flags = TwoFlags();
  QStandardItemModel model(3, 2);
  const int numbers[] = {1, 2, 7};
  for (int row = 0; row < 3; ++row) {
    model.setData(model.index(row, 0), 1);
    model.setData(model.index(row, 1), numbers[row]);
  }
  QTableView view;
  view.setModel(&model);
  view.resize(400, 200);
  int flagColumn = 1;
  InstallFlagColumn(&view, flags, "FlagNumer",
                    [&](int column) { return column == flagColumn ? QString("FlagNumer") : QString("Call"); });
  view.show();
  auto centre = [&](int row, int column) {
    const QImage shot = view.viewport()->grab().toImage();
    const QRect cell = view.visualRect(model.index(row, column));
    return Rgb(shot, cell.center() * shot.devicePixelRatio());
  };
  EXPECT_EQ(centre(0, 1), 0xFF0000u);
  EXPECT_EQ(centre(1, 1), 0x00FF00u);
  EXPECT_NE(centre(2, 1), 0xFF0000u);  // a number without a picture draws nothing
  EXPECT_NE(centre(2, 1), 0x00FF00u);
  EXPECT_NE(centre(0, 0), 0xFF0000u);  // another column keeps its text

  // When the columns change they are looked at again.
  flagColumn = 0;
  model.clear();
  model.setRowCount(1);
  model.setColumnCount(2);
  model.setData(model.index(0, 0), 2);
  model.setData(model.index(0, 1), 1);
  view.resize(401, 200);  // let the grid lay out the new rows
  EXPECT_EQ(view.itemDelegateForColumn(1), nullptr);
  ASSERT_NE(view.itemDelegateForColumn(0), nullptr);
  EXPECT_EQ(centre(0, 0), 0x00FF00u);
}

}  // namespace
