#pragma once
// Reading a printed PDF back with poppler's command-line tools (installed by
// scripts/setup): the page count and size, and every word with its page and place.
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

struct TPdfWord {
  int page = 0;  // from 0
  double x = 0, y = 0;  // top left, in points
  QString text;
  double x2 = 0;        // right edge, in points

  double CentreX() const { return (x + x2) / 2; }
};

struct TPdfText {
  bool ok = false;
  std::vector<QSizeF> pages;  // size of each page in points
  std::vector<TPdfWord> words;

  QStringList WordsOnPage(int page) const {
    QStringList out;
    for (const TPdfWord& w : words)
      if (w.page == page) out << w.text;
    return out;
  }
  const TPdfWord* Find(const QString& text) const {
    for (const TPdfWord& w : words)
      if (w.text == text) return &w;
    return nullptr;
  }
};

inline TPdfText ReadPdfText(const QString& path) {
  TPdfText out;
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return out;
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression tag(
      QStringLiteral(R"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)"[^>]*>([^<]*)</word>)re"));
  for (auto it = tag.globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (!m.captured(1).isEmpty()) {
      out.pages.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
    } else if (!out.pages.empty()) {
      out.words.push_back({static_cast<int>(out.pages.size()) - 1, m.captured(3).toDouble(), m.captured(4).toDouble(),
                           m.captured(6), m.captured(5).toDouble()});
    }
  }
  out.ok = true;
  return out;
}
