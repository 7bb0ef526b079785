// ADIF bytes through the card reader: it must end without reading past the text (values
// may run over lines), keep every card within its contact count, and divide the cards into pages for each kind of design.
#include "qsldesigner/AdifCardReader.h"
#include "qsldesigner/CardPages.h"
#include "qsldesigner/CardSort.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TCardReadOptions options;
  options.qsoCountOnQsl = size > 0 ? 1 + data[0] % 10 : 1;
  options.maxCards = 500;
  options.prefixOf = [](const QString& call) { return call.left(2); };
  TCardReadResult r = ReadAdifCards(bytes, options);
  if (static_cast<int>(r.cards.size()) > options.maxCards) std::abort();
  for (const TQSORect& c : r.cards)
    if (c.ContactCount() < 1 || c.ContactCount() > options.qsoCountOnQsl) std::abort();
  SortCards(r.cards, size > 1 ? data[1] % 4 : 0);
  for (TProjectKind kind : {TProjectKind::QslCard, TProjectKind::Labels, TProjectKind::Log}) {
    const TQslProject project = NewProject(kind);
    const TCardPages pages{&project, &r.cards, size > 2 ? data[2] : 0, {}};
    if (CardPlacesInPageOrder(pages).size() != r.cards.size()) std::abort();
  }
  return 0;
}
