// tovak-cli qsl cards DESIGN ADIF [--sort 0|1|2|3] [--skip N]
// tovak-cli qsl print DESIGN ADIF OUT.pdf [--from P --to P] [--sort 0|1|2|3] [--skip N]
//
// Printing from an ADIF file with a design, as the designer does it: "cards" lists the
// cards in page order (page and position from 1), "print" writes the pages to a PDF.
#include "callsign/FndCall.h"
#include "cli/CliCommand.h"
#include "common/DataFolder.h"
#include "qsldesigner/CardPages.h"
#include "qsldesigner/CardPrint.h"
#include "qsldesigner/PrintFromAdif.h"
#include "qsldesigner/TvxReader.h"
#include "qsldesigner/VelmoSettings.h"
#include "settings/TvIniFile.h"

#include <QFileInfo>

#include <optional>

namespace {

const char kUsage[] =
    "qsl cards DESIGN ADIF [--sort 0|1|2|3] [--skip N]\n"
    "qsl print DESIGN ADIF OUT.pdf [--from P --to P] [--sort 0|1|2|3] [--skip N]";

int Usage() { return CliUsage(QString::fromLatin1(kUsage)); }

struct TJob {
  TVelmoSettings settings;
  TQslProject project;
  TCardReadResult read;
  int skip = 0;
  bool readOk = true;
};

// Takes "--NAME N" out of `args` into *value (left alone when absent); false on a bad value.
bool TakeInt(QStringList& args, const char* name, int min, int max, std::optional<int>* value) {
  const qsizetype i = args.indexOf(QLatin1String(name));
  if (i < 0) return true;
  if (i + 1 >= args.size()) return false;
  bool ok = false;
  const int v = args[i + 1].toInt(&ok);
  args.remove(i, 2);
  if (!ok || v < min || v > max) return false;
  *value = v;
  return true;
}

// Reads the design and the cards; nullopt (with the message printed) when that fails.
std::optional<TJob> Load(const QString& design, const QString& adif, std::optional<int> sort, std::optional<int> skip) {
  TJob job;
  const TTvIniFile ini(DataPath(QString::fromLatin1(kVelmoIniName)), false);
  job.settings = ReadVelmoSettings(ini);
  const TTvxReadResult r = ReadTvxFile(design, job.settings.Defaults);
  if (!r.ok) {
    CliErr(r.message + QStringLiteral(" ") + r.reason);
    return std::nullopt;
  }
  job.project = r.project;
  if (!QFileInfo(adif).isFile()) {
    CliErr(QStringLiteral("cannot read ") + adif);
    return std::nullopt;
  }
  // The prefix value comes from the country list, as in the designer.
  if (!LoadProgramCountryList()) return std::nullopt;
  job.read = ReadCardsForPrint(job.project, adif, sort.value_or(job.settings.SortOption));
  if (!job.read.message.isEmpty()) CliErr(job.read.message);
  job.readOk = job.read.ok;
  job.skip = skip.value_or(0);
  return job;
}

TCardPages PagesOf(const TJob& job) { return TCardPages{&job.project, &job.read.cards, job.skip, {}}; }

int RunCards(const QStringList& argsIn) {
  QStringList args = argsIn;
  std::optional<int> sort, skip;
  if (!TakeInt(args, "--sort", 0, 3, &sort) || !TakeInt(args, "--skip", 0, 100000, &skip) || args.size() != 2)
    return Usage();
  const std::optional<TJob> job = Load(args[0], args[1], sort, skip);
  if (!job) return 1;
  const TCardPages pages = PagesOf(*job);
  const int call = CardFieldSlot(QStringLiteral("CALL")), prefix = CardFieldSlot(QStringLiteral("PREFIX"));
  for (const TCardPlace& place : CardPlacesInPageOrder(pages)) {
    const TQSORect& card = job->read.cards[static_cast<size_t>(place.card)];
    CliOut(QStringLiteral("%1\t%2\t%3\t%4\t%5")
               .arg(place.page + 1)
               .arg(place.place + 1)
               .arg(card.Slot(call))
               .arg(card.ContactCount())
               .arg(card.Slot(prefix)));
  }
  CliOut(QStringLiteral("pages\t%1").arg(pages.PageCount()));
  return job->readOk ? 0 : 1;
}

int RunPrint(const QStringList& argsIn) {
  QStringList args = argsIn;
  std::optional<int> sort, skip, from, to;
  if (!TakeInt(args, "--sort", 0, 3, &sort) || !TakeInt(args, "--skip", 0, 100000, &skip) ||
      !TakeInt(args, "--from", 1, 1000000, &from) || !TakeInt(args, "--to", 1, 1000000, &to) || args.size() != 3)
    return Usage();
  if (QFileInfo(args[2]).suffix().toLower() != QLatin1String("pdf")) return CliFail(QStringLiteral("OUT must end with .pdf"));
  const std::optional<TJob> job = Load(args[0], args[1], sort, skip);
  if (!job) return 1;
  const TCardPages pages = PagesOf(*job);
  const int count = pages.PageCount();
  const int first = from.value_or(1), last = std::min(to.value_or(count), count);
  if (count > 0 && first > last) return CliFail(QStringLiteral("no pages in that range (1 to %1)").arg(count));
  QString error;
  if (!PrintCardPagesToPdf(args[2], pages, first - 1, last - 1, job->settings.Subst(job->project.DateFormat), &error))
    return CliFail(error);
  return job->readOk ? 0 : 1;
}

int RunQsl(const QStringList& args) {
  if (args.isEmpty()) return Usage();
  const QString sub = args[0];
  if (sub == QLatin1String("cards")) return RunCards(args.mid(1));
  if (sub == QLatin1String("print")) return RunPrint(args.mid(1));
  return Usage();
}

}  // namespace

TOVAK_CLI_COMMAND(QStringLiteral("qsl"), QString::fromLatin1(kUsage), RunQsl);
