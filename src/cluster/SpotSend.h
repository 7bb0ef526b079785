#pragma once
// The text of a spot the operator sends to a node: a "DX" command line. (The web cluster's
// query is built by the link, through the HTTP helper's percent-encoding.)
#include <QString>

// kHz with one decimal and "." as decimal mark ("14180.5").
QString SpotFreqText(double khz);
// "DX 14180.5 JA1ABC CQ up 2" (without the info when it is empty).
QString TelnetSpotCommand(const QString& dxCall, double khz, const QString& info);
