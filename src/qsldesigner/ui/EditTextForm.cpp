#include "qsldesigner/ui/EditTextForm.h"

#include "qsldesigner/Placeholders.h"
#include "qsldesigner/QslRenderer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TEditTextForm::TEditTextForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EditTextForm"));
  setWindowTitle(QStringLiteral("Editor"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* tabs = new QTabWidget(this);

  auto* textPage = new QWidget;
  auto* textLayout = new QHBoxLayout(textPage);
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(QStringLiteral("Macros")));
  macros_ = new QListWidget;
  macros_->setObjectName(QStringLiteral("MacrosList"));
  macros_->addItems(EditorMacroNames());
  macros_->setMaximumWidth(200);
  left->addWidget(macros_);
  textLayout->addLayout(left);
  auto* right = new QVBoxLayout;
  text_ = new QPlainTextEdit;
  text_->setObjectName(QStringLiteral("TextMemo"));
  right->addWidget(text_);
  auto* fontRow = new QHBoxLayout;
  auto* fontButton = new QPushButton(QStringLiteral("Font"));
  fontLabel_ = new QLabel;
  fontRow->addWidget(fontButton);
  fontRow->addWidget(fontLabel_, 1);
  right->addLayout(fontRow);
  textLayout->addLayout(right, 1);
  tabs->addTab(textPage, QStringLiteral("Text"));

  auto* formatPage = new QWidget;
  auto* formatLayout = new QVBoxLayout(formatPage);
  auto* sidesBox = new QGroupBox(QStringLiteral("Visible line"));
  auto* sidesLayout = new QHBoxLayout(sidesBox);
  const char* const kSides[] = {"Left", "Right", "Top", "Bottom"};
  for (int i = 0; i < 4; ++i) {
    sides_[i] = new QCheckBox(QString::fromLatin1(kSides[i]));
    sidesLayout->addWidget(sides_[i]);
  }
  formatLayout->addWidget(sidesBox);
  auto* alignRow = new QHBoxLayout;
  alignRow->addWidget(new QLabel(QStringLiteral("Vertical align")));
  valign_ = new QComboBox;
  valign_->addItems({QStringLiteral("Top"), QStringLiteral("Centre"), QStringLiteral("Bottom")});
  alignRow->addWidget(valign_);
  alignRow->addWidget(new QLabel(QStringLiteral("Horizontal align")));
  halign_ = new QComboBox;
  halign_->addItems({QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right")});
  alignRow->addWidget(halign_);
  formatLayout->addLayout(alignRow);
  auto* pictureRow = new QHBoxLayout;
  auto* loadImage = new QPushButton(QStringLiteral("Load image"));
  auto* clearImage = new QPushButton(QStringLiteral("Clear image"));
  pictureLabel_ = new QLabel;
  pictureRow->addWidget(loadImage);
  pictureRow->addWidget(clearImage);
  pictureRow->addWidget(pictureLabel_, 1);
  formatLayout->addLayout(pictureRow);
  formatLayout->addStretch();
  tabs->addTab(formatPage, QStringLiteral("Format"));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  resize(620, 380);

  connect(macros_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { AppendMacro(item->text()); });
  connect(fontButton, &QPushButton::clicked, this, &TEditTextForm::ChooseFont);
  connect(loadImage, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(
        this, QString(), QString(),
        QStringLiteral("All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf *.png);;GIF (*.gif);;JPEG (*.jpg *.jpeg);;"
                       "Bitmap (*.bmp);;Icon (*.ico)"));
    if (path.isEmpty()) return;
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull()) return;
    figure_.Picture = TPicture::FromImage(image);
    pictureLabel_->setText(QStringLiteral("(Picture)"));
  });
  connect(clearImage, &QPushButton::clicked, this, [this] {
    figure_.Picture = TPicture();
    pictureLabel_->setText(QStringLiteral("(None)"));
  });
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Store();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TEditTextForm::Load(const TFigureObj& f) {
  figure_ = f;
  text_->setPlainText(f.Text);
  fontLabel_->setText(QStringLiteral("%1, %2").arg(f.FontName).arg(f.FontSize));
  const uint8_t sides[] = {f.LeftLine, f.RightLine, f.TopLine, f.BottomLine};
  for (int i = 0; i < 4; ++i) sides_[i]->setChecked(sides[i]);
  valign_->setCurrentIndex(std::min<int>(f.VAlign, 2));
  halign_->setCurrentIndex(std::min<int>(f.HAlign, 2));
  pictureLabel_->setText(f.Picture.IsEmpty() ? QStringLiteral("(None)") : QStringLiteral("(Picture)"));
}

void TEditTextForm::AppendMacro(const QString& name) {
  text_->moveCursor(QTextCursor::End);
  text_->insertPlainText(u'[' + name + u']');
  text_->moveCursor(QTextCursor::End);
  text_->setFocus();
}

void TEditTextForm::ChooseFont() {
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, FigureFont(figure_, 1), this);
  if (!ok) return;
  // The stored face keeps its name unless another face was picked.
  if (chosen.family() != FigureFont(figure_, 1).family()) figure_.FontName = chosen.family();
  figure_.FontSize = chosen.pointSize() > 0 ? chosen.pointSize() : figure_.FontSize;
  figure_.FontStyle = (chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                      (chosen.underline() ? fsUnderline : 0) | (chosen.strikeOut() ? fsStrikeOut : 0);
  fontLabel_->setText(QStringLiteral("%1, %2").arg(figure_.FontName).arg(figure_.FontSize));
}

void TEditTextForm::Store() {
  figure_.Text = text_->toPlainText();
  figure_.LeftLine = sides_[0]->isChecked();
  figure_.RightLine = sides_[1]->isChecked();
  figure_.TopLine = sides_[2]->isChecked();
  figure_.BottomLine = sides_[3]->isChecked();
  figure_.VAlign = static_cast<uint8_t>(valign_->currentIndex());
  figure_.HAlign = static_cast<uint8_t>(halign_->currentIndex());
}
