#pragma once
// Flag pictures on screen: one picture as an image, and the grid column of a log's
// FlagNumer field drawn as the country's flag instead of its number.
#include <QHash>
#include <QImage>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;
class TFlagPictures;

// The 18 x 12 picture of flag `flag` in the palette's colours; a null image when the
// number has no picture.
QImage FlagImage(const TFlagPictures& flags, int flag);

// Draws a cell's flag number as its picture, centred over the cell's usual background.
class TFlagColumnDelegate : public QStyledItemDelegate {
 public:
  TFlagColumnDelegate(const TFlagPictures& flags, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  const TFlagPictures& flags_;
  mutable QHash<int, QImage> images_;
};

// Gives the column whose header field is `fieldName` (as the model's column field names
// are told by `fieldOfColumn`) the flag delegate, again whenever the model's columns
// change.
void InstallFlagColumn(QTableView* grid, const TFlagPictures& flags, const QString& fieldName,
                       std::function<QString(int column)> fieldOfColumn);
