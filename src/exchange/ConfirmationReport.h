#pragma once
// Telling a confirmation service's report from a log: the ADIF files that LoTW and eQSL
// send back carry the contacts they confirm, and importing one as contacts would add or
// merge contacts where the operator wanted the confirmation flags set. The header says
// which: the service's PROGRAMID ("LoTW", "eQSL.cc ..."), or the first lines the
// services write ("ARRL Logbook of the World Status Report", "Received eQSLs for ...").
#include <QByteArrayView>
#include <QString>

enum class TConfirmationService { None, LoTW, Eqsl };

// The service whose report the header describes; None for any other file. `start` is the
// beginning of the file; only the part in front of its "<EOH>" counts, and a file without
// one is no report.
TConfirmationService ConfirmationServiceOfHeader(QByteArrayView start);
// The same for a file: its first 64,000 bytes are read. None when it cannot be read.
TConfirmationService ConfirmationReportService(const QString& path);
// "LoTW" or "eQSL"; empty for None.
QString ConfirmationServiceName(TConfirmationService service);
