#include "qsldesigner/PrintFromAdif.h"

#include "qsldesigner/CardSort.h"

TCardReadResult ReadCardsForPrint(const TQslProject& project, const QString& adifPath, int sortOption,
                                  const std::function<void(int contacts)>& progress) {
  TCardReadOptions options;
  // Each row of a log page is one contact.
  options.qsoCountOnQsl = project.Kind == TProjectKind::Log ? 1 : project.QSOCountOnQSL;
  options.progress = progress;
  TCardReadResult r = ReadAdifCardsFile(adifPath, options);
  // A log page lists the contacts in the order they were made.
  SortCards(r.cards, project.Kind == TProjectKind::Log ? csDateQso : sortOption);
  return r;
}
