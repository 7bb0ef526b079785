#include "qsldesigner/TvxReader.h"

#include "common/CodePage.h"
#include "qsldesigner/TvxFormat.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A failed read: the reason names the field and the byte offset.
struct TReadFailure {
  QString reason;
};

class TIn {
 public:
  explicit TIn(const QByteArray& b) : bytes_(b) {}
  qsizetype Pos() const { return pos_; }
  qsizetype Left() const { return bytes_.size() - pos_; }

  const char* Take(qsizetype n, const char* what) {
    if (n < 0 || n > Left())
      throw TReadFailure{QStringLiteral("%1: %2 bytes wanted at offset %3, %4 left")
                             .arg(QLatin1String(what)).arg(n).arg(pos_).arg(Left())};
    const char* p = bytes_.constData() + pos_;
    pos_ += n;
    return p;
  }
  uint8_t U8(const char* what) { return static_cast<uint8_t>(*Take(1, what)); }
  int32_t I32(const char* what) { return qFromLittleEndian<int32_t>(Take(4, what)); }
  int64_t I64(const char* what) { return qFromLittleEndian<int64_t>(Take(8, what)); }
  double F64(const char* what) {
    const uint64_t u = qFromLittleEndian<uint64_t>(Take(8, what));
    double v;
    std::memcpy(&v, &u, 8);
    if (!std::isfinite(v)) Fail(what, QStringLiteral("not a finite number"));
    return v;
  }
  // int32 length + bytes; the length must fit what is left and the cap.
  QString LongString(int32_t cap, const char* what) {
    const int32_t n = I32(what);
    if (n < 0 || n > cap) Fail(what, QStringLiteral("length %1 out of range 0-%2").arg(n).arg(cap));
    return DecodeLegacy(Take(n, what), n);
  }
  // A length byte and a field of `field` bytes.
  QString ShortString(int field, const char* what) {
    const uint8_t n = U8(what);
    if (n > field) Fail(what, QStringLiteral("length %1 over the field of %2").arg(n).arg(field));
    const char* p = Take(field, what);
    return DecodeLegacy(p, n);
  }
  // 1 + int64 size + BMP bytes, or 0.
  TPicture Picture(const char* what) {
    const uint8_t flag = U8(what);
    if (flag == 0) return {};
    if (flag != 1) Fail(what, QStringLiteral("picture flag %1").arg(flag));
    const int64_t n = I64(what);
    if (n < 0 || n > kTvxMaxPictureBytes)
      Fail(what, QStringLiteral("picture size %1 out of range").arg(n));
    return TPicture(QByteArray(Take(static_cast<qsizetype>(n), what), static_cast<qsizetype>(n)));
  }
  [[noreturn]] void Fail(const char* what, const QString& why) const {
    throw TReadFailure{QStringLiteral("%1: %2 (offset %3)").arg(QLatin1String(what), why).arg(pos_)};
  }

 private:
  const QByteArray& bytes_;
  qsizetype pos_ = 0;
};

template <typename T>
T ClampNoted(T v, T lo, T hi, const char* name, QStringList& warnings) {
  if (v >= lo && v <= hi) return v;
  const T c = std::clamp(v, lo, hi);
  warnings << QStringLiteral("%1 %2 set to %3").arg(QLatin1String(name)).arg(v).arg(c);
  return c;
}

void ReadFigure(TIn& in, int version, TFigureObj& f) {
  f.Type = in.U8("figure type");
  if (version >= 5) {
    f.Text = in.LongString(kTvxMaxTextBytes, "figure text");
    f.FontName = in.LongString(kTvxMaxFontNameBytes, "font name");
  } else {
    f.Text = in.ShortString(kTvxV4TextField, "figure text");
    f.FontName = in.ShortString(kTvxV4FontField, "font name");
  }
  f.FontSize = in.I32("font size");
  f.FontStyle = in.I32("font style");
  f.FontColor = in.I32("font colour");
  f.VAlign = in.U8("vertical alignment");
  f.HAlign = in.U8("horizontal alignment");
  f.PenColor = in.I32("pen colour");
  f.BrushColor = in.I32("brush colour");
  f.LineWidth = in.I32("line width");
  f.LineStyle = in.U8("line style");
  f.LeftLine = in.U8("left side");
  f.RightLine = in.U8("right side");
  f.TopLine = in.U8("top side");
  f.BottomLine = in.U8("bottom side");
  f.XBegin = in.I32("XBegin");
  f.YBegin = in.I32("YBegin");
  f.XEnd = in.I32("XEnd");
  f.YEnd = in.I32("YEnd");
  f.Transparent = in.I32("transparency");
  f.Selected = in.U8("selected");
  f.Picture = in.Picture("figure picture");
}

}  // namespace

TTvxReadResult ReadTvx(const QByteArray& bytes, const TProjectDefaults& defaults) {
  TTvxReadResult r;
  const QByteArray magic = bytes.left(kTvxMagicSize);
  if (magic == TvxMagic(5)) {
    r.version = 5;
  } else if (magic == TvxMagic(4)) {
    r.version = 4;
  } else {
    r.message = QString::fromLatin1(kTvxUnknownFormat);
    r.reason = QStringLiteral("no project file magic");
    return r;
  }
  TIn in(bytes);
  try {
    in.Take(kTvxMagicSize, "magic");
    const int32_t kind = in.I32("project kind");
    if (!IsValidProjectKind(kind)) in.Fail("project kind", QStringLiteral("%1 is not 1, 2 or 3").arg(kind));
    TQslProject p = NewProject(static_cast<TProjectKind>(kind), defaults);
    QStringList& w = r.warnings;

    p.Page.PaperName = in.ShortString(kTvxPaperNameField, "paper name");
    p.Page.Orientation = in.U8("orientation");
    p.Page.PageWidth = in.F64("page width");
    p.Page.PageHeight = in.F64("page height");
    p.Page.LeftMargin = in.F64("left margin");
    p.Page.TopMargin = in.F64("top margin");
    p.Page.RightMargin = in.F64("right margin");
    p.Page.BottomMargin = in.F64("bottom margin");
    // Pages are drawn and printed at their size in pixels: a page of no size has nothing
    // to scale to, and one larger than any printer's sheet would ask for gigabytes.
    if (!(p.Page.PageWidth > 0) || !(p.Page.PageHeight > 0) || p.Page.PageWidth > kTvxMaxPageMm ||
        p.Page.PageHeight > kTvxMaxPageMm)
      in.Fail("page size", QStringLiteral("%1 x %2 mm (a side of at most %3 mm, ISO A0, is what printers take)")
                               .arg(p.Page.PageWidth)
                               .arg(p.Page.PageHeight)
                               .arg(kTvxMaxPageMm));
    p.DateFormat = ClampNoted<int32_t>(in.I32("date format"), 0, 2, "DateFormat", w);
    const int32_t count = in.I32("contact count");
    if (p.Kind == TProjectKind::Log)
      p.QSOCountOnPaper = ClampNoted<int32_t>(count, 1, 100, "QSOCountOnPaper", w);
    else
      p.QSOCountOnQSL = ClampNoted<int32_t>(count, 1, 10, "QSOCountOnQSL", w);
    p.PointsBetweenQSO = ClampNoted<int32_t>(in.I32("points between contacts"), 0, 1000, "PointsBetweenQSO", w);
    const int32_t gridStep = in.I32("grid step");
    const int32_t gridUnit = in.I32("grid unit");
    if (gridUnit != 0 && gridUnit != 1) in.Fail("grid unit", QStringLiteral("%1 is not 0 or 1").arg(gridUnit));
    p.GridUnit = static_cast<TGridUnit>(gridUnit);
    p.GridStep = ClampNoted<int32_t>(gridStep, GridStepMinimum(p.GridUnit), 10, "GridStep", w);
    p.BackgroundImage = in.Picture("background image");
    if (p.Kind == TProjectKind::Labels) {
      TLabelSheet& s = p.Labels;
      // The label grid is laid out by dividing by the steps and sizes: values of 0 (or
      // below the setup window's limits) are raised to those limits.
      s.LabelLeftMargin = ClampNoted(in.F64("label left margin"), 0.0, 100.0, "LabelLeftMargin", w);
      s.LabelTopMargin = ClampNoted(in.F64("label top margin"), 0.0, 100.0, "LabelTopMargin", w);
      s.HorizStep = ClampNoted(in.F64("horizontal step"), 10.0, 1000.0, "HorizStep", w);
      s.VertStep = ClampNoted(in.F64("vertical step"), 10.0, 1000.0, "VertStep", w);
      s.LabelWidth = ClampNoted(in.F64("label width"), 10.0, 1000.0, "LabelWidth", w);
      s.LabelHeight = ClampNoted(in.F64("label height"), 10.0, 500.0, "LabelHeight", w);
      s.ColCount = ClampNoted<int32_t>(in.I32("column count"), 1, 5, "ColCount", w);
      s.RowCount = ClampNoted<int32_t>(in.I32("row count"), 1, 100, "RowCount", w);
    }
    const int32_t n = in.I32("figure count");
    // The smallest figure record is 62 bytes (version 5, empty strings, no picture).
    if (n < 0 || n > kTvxMaxFigures || static_cast<int64_t>(n) * 62 > in.Left())
      in.Fail("figure count", QStringLiteral("%1 figures do not fit in %2 bytes").arg(n).arg(in.Left()));
    p.Figures.resize(static_cast<size_t>(n));
    for (TFigureObj& f : p.Figures) ReadFigure(in, r.version, f);
    r.project = std::move(p);
    r.ok = true;
  } catch (const TReadFailure& e) {
    r.message = QString::fromLatin1(kTvxLoadError);
    r.reason = e.reason;
    r.warnings.clear();
  }
  return r;
}

TTvxReadResult ReadTvxFile(const QString& path, const TProjectDefaults& defaults) {
  QFile file(path);
  TTvxReadResult r;
  r.message = QString::fromLatin1(kTvxLoadError);
  if (!file.open(QIODevice::ReadOnly)) {
    r.reason = file.errorString();
    return r;
  }
  if (file.size() > kTvxMaxFileBytes) {
    r.reason = QStringLiteral("file of %1 bytes is too large").arg(file.size());
    return r;
  }
  const QByteArray bytes = file.readAll();
  if (bytes.size() != file.size()) {
    r.reason = file.errorString();
    return r;
  }
  return ReadTvx(bytes, defaults);
}
