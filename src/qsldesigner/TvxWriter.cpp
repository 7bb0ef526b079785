#include "qsldesigner/TvxWriter.h"

#include "common/CodePage.h"
#include "common/DataFolder.h"
#include "qsldesigner/TvxFormat.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

QByteArray TvxMagic(int version) {
  return QByteArray(kTvxMagicBase) + QByteArray::number(version);
}

namespace {

class TOut {
 public:
  QByteArray bytes;
  void U8(uint8_t v) { bytes.append(static_cast<char>(v)); }
  void I32(int32_t v) {
    char b[4];
    qToLittleEndian(v, b);
    bytes.append(b, 4);
  }
  void I64(int64_t v) {
    char b[8];
    qToLittleEndian(v, b);
    bytes.append(b, 8);
  }
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    char b[8];
    qToLittleEndian(u, b);
    bytes.append(b, 8);
  }
  void LongString(const QString& s) {
    const QByteArray b = EncodeLegacy(s);
    I32(static_cast<int32_t>(b.size()));
    bytes.append(b);
  }
  // A length byte and a field of `field` bytes; unused bytes are zero.
  void ShortString(const QString& s, int field) {
    QByteArray b = EncodeLegacy(s).left(field);
    U8(static_cast<uint8_t>(b.size()));
    b.append(QByteArray(field - b.size(), '\0'));
    bytes.append(b);
  }
  void Picture(const TPicture& p) {
    if (p.IsEmpty()) {
      U8(0);
      return;
    }
    U8(1);
    I64(p.Bytes().size());
    bytes.append(p.Bytes());
  }
};

}  // namespace

QByteArray WriteTvx(const TQslProject& p) {
  TOut o;
  o.bytes.append(TvxMagic(kTvxWriteVersion));
  o.I32(static_cast<int32_t>(p.Kind));
  o.ShortString(p.Page.PaperName, kTvxPaperNameField);
  o.U8(p.Page.Orientation);
  for (double v : {p.Page.PageWidth, p.Page.PageHeight, p.Page.LeftMargin, p.Page.TopMargin, p.Page.RightMargin,
                   p.Page.BottomMargin})
    o.F64(v);
  o.I32(p.DateFormat);
  o.I32(p.StoredQsoCount());
  o.I32(p.PointsBetweenQSO);
  o.I32(p.GridStep);
  o.I32(static_cast<int32_t>(p.GridUnit));
  o.Picture(p.BackgroundImage);
  if (p.Kind == TProjectKind::Labels) {
    const TLabelSheet& s = p.Labels;
    for (double v : {s.LabelLeftMargin, s.LabelTopMargin, s.HorizStep, s.VertStep, s.LabelWidth, s.LabelHeight})
      o.F64(v);
    o.I32(s.ColCount);
    o.I32(s.RowCount);
  }
  o.I32(static_cast<int32_t>(p.Figures.size()));
  for (const TFigureObj& f : p.Figures) {
    o.U8(f.Type);
    o.LongString(f.Text);
    o.LongString(f.FontName);
    o.I32(f.FontSize);
    o.I32(f.FontStyle);
    o.I32(f.FontColor);
    o.U8(f.VAlign);
    o.U8(f.HAlign);
    o.I32(f.PenColor);
    o.I32(f.BrushColor);
    o.I32(f.LineWidth);
    o.U8(f.LineStyle);
    o.U8(f.LeftLine);
    o.U8(f.RightLine);
    o.U8(f.TopLine);
    o.U8(f.BottomLine);
    o.I32(f.XBegin);
    o.I32(f.YBegin);
    o.I32(f.XEnd);
    o.I32(f.YEnd);
    o.I32(f.Transparent);
    o.U8(f.Selected);
    o.Picture(f.Picture);
  }
  return o.bytes;
}

bool SaveTvxFile(const QString& path, const TQslProject& project, QString* error) {
  QSaveFile file(path);
  const bool existed = QFileInfo::exists(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  const QByteArray bytes = WriteTvx(project);
  if (file.write(bytes) != bytes.size() || !file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  if (!existed) SetDataFileMode(path);
  return true;
}
