#pragma once
// ADIF modes and submodes (ADIF 3.1.4). ADIF names many modes only as a SUBMODE beside a
// parent MODE: FT4 is MODE MFSK with SUBMODE FT4, PSK31 is PSK with PSK31, USB is SSB with
// USB. A log keeps the one name the operator knows; files carry both.
#include <QString>
#include <QStringView>

// The ADIF version whose fields and modes the writer follows.
inline constexpr char kAdifVersion[] = "3.1.4";

// The parent MODE of an ADIF submode ("FT4" gives "MFSK"; any letter case); empty when
// `name` is no submode.
QString AdifSubmodeParent(QStringView name);
