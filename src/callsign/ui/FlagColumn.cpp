/*
 * Turns flag pictures into images and draws a grid column's flag numbers as those images.
 * FlagImage colours each palette index of a picture. The delegate paints the cell's normal
 * background with the text removed, reads the stored number and centres the cached image on the
 * cell. InstallFlagColumn gives the delegate to the column named by the field and reassigns it
 * whenever the model's columns change.
 */
#include "callsign/ui/FlagColumn.h"

#include "callsign/FlagPictures.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QPainter>
#include <QTableView>

QImage FlagImage(const TFlagPictures& flags, int flag) {
  if (flags.Picture(flag).isEmpty()) return QImage();
  QImage image(TFlagPictures::kWidth, TFlagPictures::kHeight, QImage::Format_RGB32);
  for (int y = 0; y < TFlagPictures::kHeight; ++y)
    for (int x = 0; x < TFlagPictures::kWidth; ++x)
      image.setPixel(x, y, 0xFF000000u | kFlagPalette[static_cast<size_t>(flags.PixelIndex(flag, x, y) & 15)]);
  return image;
}

TFlagColumnDelegate::TFlagColumnDelegate(const TFlagPictures& flags, QObject* parent)
    : QStyledItemDelegate(parent), flags_(flags) {}

void TFlagColumnDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  // Clearing the text keeps the number from being drawn under the picture.
  opt.text.clear();
  // The stored number, not the cell's text (which may be written differently); an empty
  // field is flag 0.
  const QVariant value = index.data(Qt::EditRole);
  // A null value counts as a number (flag 0). Otherwise toInt decides, and a value that does not
  // convert gets only the background.
  bool isNumber = value.isNull();
  const int flag = isNumber ? 0 : value.toInt(&isNumber);
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
  if (!isNumber) return;
  auto it = images_.constFind(flag);
  // The cache is mutable because paint is const. Null images are cached too, so a flag without a
  // picture is looked up only once.
  if (it == images_.constEnd()) it = images_.insert(flag, FlagImage(flags_, flag));
  if (it->isNull()) return;
  QRect target(QPoint(), it->size());
  target.moveCenter(option.rect.center());
  painter->drawImage(target.topLeft(), *it);
}

void InstallFlagColumn(QTableView* grid, const TFlagPictures& flags, const QString& fieldName,
                       std::function<QString(int column)> fieldOfColumn) {
  // The grid owns the delegate, so it is deleted with the grid.
  auto* delegate = new TFlagColumnDelegate(flags, grid);
  auto install = [grid, delegate, fieldName, fieldOfColumn] {
    QAbstractItemModel* model = grid->model();
    if (!model) return;
    for (int c = 0; c < model->columnCount(); ++c)
      grid->setItemDelegateForColumn(c, fieldOfColumn(c) == fieldName ? delegate : nullptr);
  };
  install();
  if (QAbstractItemModel* model = grid->model()) {
    // The connections belong to the model set at this moment; the grid as context drops them when
    // the grid is destroyed.
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, install);
    QObject::connect(model, &QAbstractItemModel::columnsInserted, grid, install);
    QObject::connect(model, &QAbstractItemModel::columnsRemoved, grid, install);
  }
}
