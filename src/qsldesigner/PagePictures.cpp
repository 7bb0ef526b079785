/*
 * Saves each preview page as a JPEG whose name comes from its page number and, for QSL card
 * designs, from the call on that page's card. PagePictureName builds the file name.
 * SavePagePictures draws each page at scale 1 through the pages' DrawPage onto a white picture. It
 * asks askReplace about any file that is already there, then writes the picture through QSaveFile.
 */
#include "qsldesigner/PagePictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

QString PagePictureName(const TCardPages& pages, int page) {
  // The page count is taken as at least 1, so the width is at least one digit. With 12 pages the
  // width is 2, so page index 0 becomes "page01".
  const int width = static_cast<int>(QString::number(std::max(1, pages.PageCount())).size());
  QString name = QStringLiteral("page%1").arg(page + 1, width, 10, QLatin1Char('0'));
  // A QSL card page is one card; label sheets and log pages hold many.
  if (pages.project && pages.project->Kind == TProjectKind::QslCard) {
    // A negative card index means the page has no card, and the name then carries no call.
    const int card = pages.CardAt(page, 0);
    if (card >= 0) {
      const QString call = (*pages.cards)[static_cast<size_t>(card)].Card(QStringLiteral("CALL"));
      QString safe;
      // Only the first 64 characters are used. Anything other than a letter, a digit or "-"
      // becomes "_", so "AB1CD/P" gives "AB1CD_P".
      for (QChar c : call.left(64)) safe += (c.isLetterOrNumber() || c == u'-') ? c : QChar(u'_');
      if (!safe.isEmpty()) name += u'_' + safe;
    }
  }
  return name + QStringLiteral(".jpg");
}

QStringList SavePagePictures(const QString& folder, const TCardPages& pages, const TSubstSettings& subst,
                             QString* error, const TAskReplace& askReplace) {
  QStringList written;
  const QDir dir(folder);
  // The 1x1 minimum keeps the picture from being null when the page size works out to zero.
  const QSize size = PageSizePixels(*pages.project, pages.res, 1).expandedTo(QSize(1, 1));
  TRenderParams rp;
  rp.surface = size;
  rp.subst = subst;
  // After one "ReplaceAll" answer, later files that are already there are overwritten without
  // asking.
  bool replaceAll = false;
  for (int page = 0; page < pages.PageCount(); ++page) {
    const QString path = dir.filePath(PagePictureName(pages, page));
    if (!replaceAll && QFileInfo::exists(path)) {
      const TReplaceAnswer answer = askReplace ? askReplace(path) : TReplaceAnswer::Skip;
      if (answer == TReplaceAnswer::Cancel) break;
      if (answer == TReplaceAnswer::Skip) continue;
      replaceAll = answer == TReplaceAnswer::ReplaceAll;
    }
    QImage img(size, QImage::Format_RGB888);
    img.fill(Qt::white);
    {
      QPainter painter(&img);
      pages.DrawPage(painter, page, rp);
    }
    // Written whole or not at all: a failed write leaves a file that was there as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !img.save(&file, "JPG", 100) || !file.commit()) {
      // Only the first failure is recorded, and only when *error was empty. The later pages are
      // still tried.
      if (error && error->isEmpty()) *error = QStringLiteral("Can not write ") + path;
      continue;
    }
    written << path;
  }
  return written;
}
