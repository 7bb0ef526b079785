#include "qsldesigner/ui/ObjectInspectorForm.h"

#include "common/Messages.h"
#include "qsldesigner/QslRenderer.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QImageReader>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TObjectInspectorForm::TObjectInspectorForm(TApply apply, std::function<void()> editText, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)), editText_(std::move(editText)) {
  setObjectName(QStringLiteral("ObjectInspectorForm"));
  setWindowTitle(QStringLiteral("Object Inspector"));
  setWindowFlag(Qt::Tool);
  table_ = new QTableWidget(0, 2, this);
  table_->horizontalHeader()->setVisible(false);
  table_->verticalHeader()->setVisible(false);
  table_->horizontalHeader()->setStretchLastSection(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(table_);
  resize(260, 480);
  connect(table_, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (filling_ || column != 1) return;
    QTableWidgetItem* item = table_->item(row, 1);
    const auto set = item->data(Qt::UserRole + 1).value<void*>();
    if (!set) return;
    bool ok = false;
    const int value = item->text().trimmed().toInt(&ok);
    if (!ok) {
      ShowMessage(item->text() + QStringLiteral(" is not valid integer value!"), QStringLiteral("Error!"));
      filling_ = true;
      item->setText(item->data(Qt::UserRole).toString());
      filling_ = false;
      return;
    }
    // Applied after the signal returns: the change refills the table, which deletes the
    // item that is emitting.
    const auto setter = *static_cast<std::function<void(TFigureObj&, int)>*>(set);
    QMetaObject::invokeMethod(
        this, [this, setter, value] { apply_([setter, value](TFigureObj& f) { setter(f, value); }); },
        Qt::QueuedConnection);
  });
}

QStringList TObjectInspectorForm::RowsFor(uint8_t type) {
  const QStringList coords = {"XBegin", "YBegin", "XEnd", "YEnd"};
  const QStringList sides = {"LeftLine", "RightLine", "TopLine", "BottomLine"};
  const QStringList text = {"Text", "Font", "VAlign", "HAlign"};
  switch (type) {
    case 1: return QStringList{"Type"} + coords + sides + QStringList{"LineWidth", "LineStyle", "PenColor", "BrushColor"};
    case 2:
    case 5:
      return QStringList{"Type"} + coords + sides + QStringList{"LineWidth", "LineStyle"} + text +
             QStringList{"PenColor", "BrushColor", "Picture", "Transparent"};
    case 3: return QStringList{"Type"} + coords + text + QStringList{"PenColor", "BrushColor", "Picture", "Transparent"};
    case 4: return QStringList{"Type"} + coords + text + QStringList{"Transparent"};
    default: return {"Type"};
  }
}

void TObjectInspectorForm::AddIntRow(const QString& name, int value, std::function<void(TFigureObj&, int)> set) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  auto* key = new QTableWidgetItem(name);
  key->setFlags(Qt::ItemIsEnabled);
  table_->setItem(row, 0, key);
  auto* item = new QTableWidgetItem(QString::number(value));
  item->setData(Qt::UserRole, QString::number(value));
  setters_.push_back(std::make_unique<std::function<void(TFigureObj&, int)>>(std::move(set)));
  item->setData(Qt::UserRole + 1, QVariant::fromValue(static_cast<void*>(setters_.back().get())));
  table_->setItem(row, 1, item);
}

void TObjectInspectorForm::AddPickRow(const QString& name, const QStringList& items, int index,
                                      std::function<void(TFigureObj&, int)> set) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  auto* key = new QTableWidgetItem(name);
  key->setFlags(Qt::ItemIsEnabled);
  table_->setItem(row, 0, key);
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->addItems(items);
  box->setCurrentIndex(index);
  table_->setCellWidget(row, 1, box);
  connect(box, &QComboBox::activated, this, [this, set](int i) { apply_([set, i](TFigureObj& f) { set(f, i); }); });
}

void TObjectInspectorForm::AddButtonRow(const QString& name, const QString& text, std::function<void()> click,
                                        const QColor& paint) {
  const int row = table_->rowCount();
  table_->insertRow(row);
  auto* key = new QTableWidgetItem(name);
  key->setFlags(Qt::ItemIsEnabled);
  table_->setItem(row, 0, key);
  auto* button = new QPushButton(text + QStringLiteral("  ..."));
  button->setObjectName(name);
  if (paint.isValid()) button->setStyleSheet(QStringLiteral("background-color: %1").arg(paint.name()));
  table_->setCellWidget(row, 1, button);
  connect(button, &QPushButton::clicked, this, std::move(click));
}

void TObjectInspectorForm::ShowFigure(const TFigureObj* fp) {
  filling_ = true;
  table_->setRowCount(0);
  setters_.clear();
  if (!fp) {
    filling_ = false;
    return;
  }
  const TFigureObj f = *fp;
  const QStringList bools = {"True", "False"};
  for (const QString& row : RowsFor(f.Type)) {
    if (row == QLatin1String("Type")) {
      const int r = table_->rowCount();
      table_->insertRow(r);
      table_->setItem(r, 0, new QTableWidgetItem(row));
      auto* item = new QTableWidgetItem(FigureTypeName(f.Type));
      item->setFlags(Qt::ItemIsEnabled);  // read-only
      table_->setItem(r, 1, item);
      table_->item(r, 0)->setFlags(Qt::ItemIsEnabled);
    } else if (row == QLatin1String("XBegin")) {
      AddIntRow(row, f.XBegin, [](TFigureObj& o, int v) { o.XBegin = v; });
    } else if (row == QLatin1String("YBegin")) {
      AddIntRow(row, f.YBegin, [](TFigureObj& o, int v) { o.YBegin = v; });
    } else if (row == QLatin1String("XEnd")) {
      AddIntRow(row, f.XEnd, [](TFigureObj& o, int v) { o.XEnd = v; });
    } else if (row == QLatin1String("YEnd")) {
      AddIntRow(row, f.YEnd, [](TFigureObj& o, int v) { o.YEnd = v; });
    } else if (row == QLatin1String("LineWidth")) {
      AddIntRow(row, f.LineWidth, [](TFigureObj& o, int v) { o.LineWidth = std::clamp(v, 1, 9); });
    } else if (row.endsWith(QLatin1String("Line"))) {
      uint8_t TFigureObj::*member = row == QLatin1String("LeftLine")    ? &TFigureObj::LeftLine
                                    : row == QLatin1String("RightLine") ? &TFigureObj::RightLine
                                    : row == QLatin1String("TopLine")   ? &TFigureObj::TopLine
                                                                        : &TFigureObj::BottomLine;
      AddPickRow(row, bools, f.*member ? 0 : 1, [member](TFigureObj& o, int i) { o.*member = i == 0; });
    } else if (row == QLatin1String("LineStyle")) {
      AddPickRow(row, {"Line", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"}, std::min<int>(f.LineStyle, 4),
                 [](TFigureObj& o, int i) { o.LineStyle = static_cast<uint8_t>(i); });
    } else if (row == QLatin1String("VAlign")) {
      AddPickRow(row, {"Top", "Centre", "Bottom"}, std::min<int>(f.VAlign, 2),
                 [](TFigureObj& o, int i) { o.VAlign = static_cast<uint8_t>(i); });
    } else if (row == QLatin1String("HAlign")) {
      AddPickRow(row, {"Left", "Centre", "Right"}, std::min<int>(f.HAlign, 2),
                 [](TFigureObj& o, int i) { o.HAlign = static_cast<uint8_t>(i); });
    } else if (row == QLatin1String("Transparent")) {
      AddPickRow(row, {"None", "Full"}, f.Transparent == -1 ? 0 : 1,
                 [](TFigureObj& o, int i) { o.Transparent = i == 0 ? -1 : 0; });
    } else if (row == QLatin1String("Text")) {
      AddButtonRow(row, QStringLiteral("(Strings)"), [this] { editText_(); });
    } else if (row == QLatin1String("Font")) {
      AddButtonRow(row, QStringLiteral("(Font)"), [this] { editText_(); });
      if (auto* b = table_->cellWidget(table_->rowCount() - 1, 1)) b->setFont(FigureFont(f, 1));
    } else if (row == QLatin1String("PenColor") || row == QLatin1String("BrushColor")) {
      const bool pen = row == QLatin1String("PenColor");
      const QColor current = TvColorToQColor(pen ? f.PenColor : f.BrushColor);
      AddButtonRow(
          row, QStringLiteral("(Color)"),
          [this, pen, current] {
            const QColor c = QColorDialog::getColor(current, this);
            if (!c.isValid()) return;
            const int32_t v = QColorToTvColor(c);
            apply_([pen, v](TFigureObj& o) { (pen ? o.PenColor : o.BrushColor) = v; });
          },
          current);
    } else if (row == QLatin1String("Picture")) {
      AddButtonRow(row, f.Picture.IsEmpty() ? QStringLiteral("(None)") : QStringLiteral("(Picture)"), [this] {
        const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico *.png)"));
        if (path.isEmpty()) return;
        const QImage image = QImageReader(path).read();
        if (image.isNull()) return;
        const TPicture picture = TPicture::FromImage(image);
        apply_([picture](TFigureObj& o) { o.Picture = picture; });
      });
    }
  }
  filling_ = false;
}
