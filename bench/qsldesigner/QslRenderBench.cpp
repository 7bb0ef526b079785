// A QSL card of 200 figures: reading its project file, drawing it onto a picture at 96 ppi,
// and both together (the target is under 20 ms).
#include "qsldesigner/TvxPageImage.h"
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/TvxWriter.h"

#include <benchmark/benchmark.h>

#include <QImage>

namespace {

// 200 figures of every kind over a card page, a third of them with placeholders, some with
// a small picture, every fifth half transparent.
QByteArray CardFile() {
  TQslProject p = NewProject(TProjectKind::QslCard);
  p.Page.PageWidth = 140;
  p.Page.PageHeight = 90;
  QImage logo(64, 48, QImage::Format_RGB888);
  logo.fill(QColor(40, 90, 160));
  const TPicture picture = TPicture::FromImage(logo);
  for (int i = 0; i < 200; ++i) {
    const auto type = static_cast<TFigureType>(1 + i % 5);
    const int x = (i * 37) % 480, y = (i * 53) % 300;
    TFigureObj f = NewFigure(type, x, y, 1 + i % 3, i % 5, i % 5 == 0 ? 1 : (i % 2 ? -1 : 0));
    f.XEnd = x + 40 + i % 60;
    f.YEnd = y + 20 + i % 30;
    f.Selected = 0;
    f.BrushColor = 0x10000 * (i % 255) + 0x100 * (200 - i % 200) + 0x80;
    f.FontName = i % 2 ? QStringLiteral("Arial") : QStringLiteral("MS Sans Serif");
    f.FontSize = 8 + i % 10;
    if (type != TFigureType::Line)
      f.Text = i % 3 ? QStringLiteral("To Radio [CALL]\nQSO [QSO_DATE] [TIME_ON] UTC") : QStringLiteral("TNX 73");
    if (i % 25 == 3) f.Picture = picture;
    p.Figures.push_back(f);
  }
  return WriteTvx(p);
}

TSubstSettings Template() {
  TSubstSettings s;
  s.UseTemplate = true;
  s.TemplateCall = QStringLiteral("R1ZZZ");
  return s;
}

void BM_LoadCard200(benchmark::State& state) {
  const QByteArray bytes = CardFile();
  for (auto _ : state) {
    TTvxReadResult r = ReadTvx(bytes);
    benchmark::DoNotOptimize(r.project.Figures.data());
  }
}
BENCHMARK(BM_LoadCard200)->Unit(benchmark::kMillisecond);

void BM_RenderCard200(benchmark::State& state) {
  const TTvxReadResult r = ReadTvx(CardFile());
  for (auto _ : state) {
    QImage img = RenderPageImage(r.project, {96, 96}, Template());
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_RenderCard200)->Unit(benchmark::kMillisecond);

void BM_LoadAndRenderCard200(benchmark::State& state) {
  const QByteArray bytes = CardFile();
  for (auto _ : state) {
    const TTvxReadResult r = ReadTvx(bytes);
    QImage img = RenderPageImage(r.project, {96, 96}, Template());
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(BM_LoadAndRenderCard200)->Unit(benchmark::kMillisecond);

}  // namespace
