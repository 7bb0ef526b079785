#include "qsldesigner/PagePictures.h"

#include <QDir>
#include <QImage>
#include <QPainter>

QString PagePictureName(const TCardPages& pages, int page) {
  QString call;
  if (page >= 0 && page < pages.CardCount()) call = (*pages.cards)[static_cast<size_t>(page)].Card(QStringLiteral("CALL"));
  QString name;
  for (QChar c : call.left(64)) name += (c.isLetterOrNumber() || c == u'-') ? c : QChar(u'_');
  if (name.isEmpty()) name = QStringLiteral("page%1").arg(page + 1);
  return name + QStringLiteral(".jpg");
}

QStringList SavePagePictures(const QString& folder, const TCardPages& pages, const TSubstSettings& subst,
                             QString* error) {
  QStringList written;
  const QDir dir(folder);
  const QSize size = PageSizePixels(*pages.project, pages.res, 1).expandedTo(QSize(1, 1));
  TRenderParams rp;
  rp.surface = size;
  rp.subst = subst;
  for (int page = 0; page < pages.PageCount(); ++page) {
    QImage img(size, QImage::Format_RGB888);
    img.fill(Qt::white);
    {
      QPainter painter(&img);
      pages.DrawPage(painter, page, rp);
    }
    const QString path = dir.filePath(PagePictureName(pages, page));
    if (!img.save(path, "JPG", 100)) {
      if (error && error->isEmpty()) *error = QStringLiteral("Can not write ") + path;
      continue;
    }
    written << path;
  }
  return written;
}
