#pragma once
// The design model of the QSL designer: a page description plus an ordered list of
// figures (lines, rectangles, rounded rectangles, text labels and group fields).
//
// Coordinates of figures are design pixels (one screen pixel at page scale 1); page and
// label sizes are millimetres. Pictures are kept as the BMP bytes of the file so that a
// design read and written again keeps them byte for byte; the decoded image is made once,
// on first use, and shared between copies.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

enum class TProjectKind : int32_t { QslCard = 1, Labels = 2, Log = 3 };
bool IsValidProjectKind(int32_t kind);

enum class TFigureType : uint8_t { None = 0, Line = 1, Square = 2, RoundRect = 3, Label = 4, GroupField = 5, Group = 6 };
// The names of the object inspector ("Line", "Square", "Round Rect", "Label", "Group Field").
QString FigureTypeName(uint8_t type);

enum TFontStyleBits : int32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A picture as stored: BMP file bytes, or empty for none.
class TPicture {
 public:
  TPicture() = default;
  explicit TPicture(QByteArray bmp) : bmp_(std::move(bmp)) {}
  bool IsEmpty() const { return bmp_.isEmpty(); }
  const QByteArray& Bytes() const { return bmp_; }
  // The decoded image (null when the bytes are no readable BMP); decoded once.
  const QImage& Image() const;
  // Stores `image` as a 24-bit BMP, which is how chosen pictures are always kept.
  static TPicture FromImage(const QImage& image);

 private:
  QByteArray bmp_;
  mutable std::shared_ptr<const QImage> decoded_;
};

struct TFigureObj {
  uint8_t Type = 0;
  QString Text;
  QString FontName = QStringLiteral("MS Sans Serif");
  int32_t FontSize = 12;
  int32_t FontStyle = 0;
  int32_t FontColor = 0;  // 0x00BBGGRR
  uint8_t VAlign = 0;     // 0 top, 1 centre, 2 bottom
  uint8_t HAlign = 1;     // 0 left, 1 centre, 2 right
  TPicture Picture;
  int32_t PenColor = 0;
  int32_t BrushColor = 0xFFFFFF;
  int32_t LineWidth = 1;
  uint8_t LineStyle = 0;  // 0 solid, 1 dash, 2 dot, 3 dash dot, 4 dash dot dot
  uint8_t LeftLine = 1, RightLine = 1, TopLine = 1, BottomLine = 1;
  int32_t XBegin = 0, YBegin = 0, XEnd = 0, YEnd = 0;
  int32_t Transparent = -1;  // -1 filled, 0 no fill, 1 half transparent
  uint8_t Selected = 0;

  TFigureType Kind() const { return static_cast<TFigureType>(Type); }
  // Types 2-5 carry text and a picture.
  bool HasText() const { return Type >= 2 && Type <= 5; }
};
using TFigureArray = std::vector<TFigureObj>;

struct TPageSetup {
  QString PaperName = QStringLiteral("A4");  // at most 50 characters in a file
  uint8_t Orientation = 0;                   // 0 portrait, 1 landscape
  double PageWidth = 210, PageHeight = 297;
  double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 5;
};

struct TLabelSheet {
  double LabelLeftMargin = 10, LabelTopMargin = 10;
  double HorizStep = 95, VertStep = 30;
  double LabelWidth = 95, LabelHeight = 30;
  int32_t ColCount = 2, RowCount = 5;
};

enum class TGridUnit : int32_t { Mm = 0, Pixels = 1 };

// Values a new design takes from the settings file.
struct TProjectDefaults {
  int32_t DateFormat = 0;
  int32_t QSOCountOnQSL = 1;
  int32_t QSOCountOnPaper = 30;
  int32_t PointsBetweenQSO = 0;
};

struct TQslProject {
  TProjectKind Kind = TProjectKind::QslCard;
  TPageSetup Page;
  TLabelSheet Labels;
  int32_t DateFormat = 0;
  int32_t QSOCountOnQSL = 1;
  int32_t QSOCountOnPaper = 30;
  int32_t PointsBetweenQSO = 0;
  int32_t GridStep = 3;
  TGridUnit GridUnit = TGridUnit::Mm;
  TPicture BackgroundImage;
  TFigureArray Figures;

  // The contact count stored in a file: per page for a Log, per card otherwise.
  int32_t StoredQsoCount() const { return Kind == TProjectKind::Log ? QSOCountOnPaper : QSOCountOnQSL; }
  bool UsesBackground() const { return Kind != TProjectKind::Labels; }
};

// An empty design of `kind` with the model's defaults and the settings' formats and counts
// (a Log design shows one contact per group field line).
TQslProject NewProject(TProjectKind kind, const TProjectDefaults& defaults = {});

// A figure as a drawing tool makes it, with the current line width, style and transparency.
TFigureObj NewFigure(TFigureType type, int x, int y, int lineWidth, int lineStyle, int transparent);

// Limits of the grid step by unit: 1-10 mm, 2-10 pixels.
int GridStepMinimum(TGridUnit unit);
int ClampGridStep(int step, TGridUnit unit);
