#pragma once
// "Save" of the preview: every page as a JPEG picture in one folder, each under a name of
// its own; a file that is there already is replaced only when the user says so.
#include "qsldesigner/CardPages.h"

#include <QString>
#include <QStringList>

#include <functional>

// The file name for page `page` (from 0): "page" and the page number from 1, padded with
// zeros to the width of the page count so that the names sort in page order; for a QSL
// card design "_" and the call of the page's card, with every character that could leave
// the folder or is awkward in a name (separators, dots, blanks...) replaced by "_"; then
// ".jpg". The page number makes every name unique: a station with four cards keeps four.
QString PagePictureName(const TCardPages& pages, int page);

// The answer to "the file exists: replace it?".
enum class TReplaceAnswer {
  Replace,     // this file
  ReplaceAll,  // this one and every later one, without asking again
  Skip,        // keep this file, go on with the next page
  Cancel,      // keep this file and save no further pages
};
using TAskReplace = std::function<TReplaceAnswer(const QString& path)>;

// Draws each page at scale 1 onto a white 24-bit picture of the page's size and saves it
// (JPEG, quality 100) in `folder`. A file that exists is asked about through
// `askReplace`; without it, existing files are kept. Returns the files written; *error
// names the first that failed.
QStringList SavePagePictures(const QString& folder, const TCardPages& pages, const TSubstSettings& subst,
                             QString* error = nullptr, const TAskReplace& askReplace = {});
