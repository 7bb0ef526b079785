#pragma once
// The web cluster's spot page: the spot lines between "<pre><br>" and "</pre>", tags
// removed and the usual entities replaced, each line cut in fixed columns.
#include "cluster/ClusterLine.h"

#include <QString>
#include <QStringList>

#include <vector>

// The page paths offered, the first being the default.
const QStringList& WebClusterPaths();

struct TWebClusterPage {
  std::vector<TClusterData> spots;
  QStringList unparsable;  // lines of 75 characters or more that gave no spot
  bool hasSpotBlock = false;
};
TWebClusterPage ParseWebClusterPage(const QString& body);

// The text between the page's markers with tags and entities resolved (empty when the page
// has no spot block).
QString WebClusterText(const QString& body, bool* found = nullptr);
// One spot line in the web columns (spotter 1-10, frequency 12-22, DX call 24-36, info
// 37-70, hour 72-73, minute 74-75); false for a line under 75 characters or one without a
// time of day.
bool ParseWebSpotLine(QStringView line, TClusterData* out);
