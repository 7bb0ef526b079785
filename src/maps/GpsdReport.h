#pragma once
// gpsd's JSON reports as a GPS source: a position report (class "TPV") counts as an RMC
// sentence would; the other classes are read and ignored.
#include "maps/GpsData.h"

#include <QByteArray>
#include <QByteArrayView>

// What the client sends after connecting: reports in JSON, no raw sentences.
QByteArray GpsdWatchCommand();
// Processes one report line into `data`. A line that is not a JSON object sets the error
// "gpsd report is invalid".
TGpsEvent ProcessGpsdReport(QByteArrayView line, TGpsData& data);
