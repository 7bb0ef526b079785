#pragma once
// "Save" of the preview: every page as a JPEG picture in one folder, named by the call of
// the card whose index is the page number.
#include "qsldesigner/CardPages.h"

#include <QString>
#include <QStringList>

// The file name for page `page`: the call with every character that could leave the
// folder or is awkward in a name (separators, dots, blanks...) replaced by "_", then
// ".jpg"; "page<N>.jpg" when the card has no call.
QString PagePictureName(const TCardPages& pages, int page);

// Draws each page at scale 1 onto a white 24-bit picture of the page's size and saves it
// (JPEG, quality 100) in `folder`. Returns the files written; *error names the first that
// failed.
QStringList SavePagePictures(const QString& folder, const TCardPages& pages, const TSubstSettings& subst,
                             QString* error = nullptr);
