// Writes the starting corpora of the import fuzzers into three folders: team report files of
// generated team tournaments, CSV player lists, and backups of single tournaments and of events.
#include "core/testing/tournament_fixtures.h"
#include "core/uuid.h"
#include "files/backups.h"
#include "files/trf/team_trf_test_fixtures.h"
#include "files/trf/trf_writer.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdio>

namespace {

// A literal's bytes, a leading or embedded zero byte included.
template <std::size_t N>
QByteArray literalBytes(const char (&text)[N])
{
    return QByteArray(text, static_cast<qsizetype>(N - 1));
}

bool writeSeed(const QString& folder, int index, const QByteArray& bytes)
{
    QFile file(QStringLiteral("%1/seed-%2").arg(folder).arg(index));
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_import_fuzz_seeds <team-trf folder> <csv folder> <backup folder>\n");
        return 2;
    }
    using namespace bv;
    const QString teamFolder = QString::fromLocal8Bit(argv[1]);
    const QString csvFolder = QString::fromLocal8Bit(argv[2]);
    const QString backupFolder = QString::fromLocal8Bit(argv[3]);
    for (const QString& folder : {teamFolder, csvFolder, backupFolder}) {
        QDir().mkpath(folder);
    }
    int index = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        // The first byte is the board-count choice of the fuzzer.
        const QByteArray text = files::writeTrf(files::testing::generatedTeamTournament(seed)).toUtf8();
        if (!writeSeed(teamFolder, index++, QByteArray(1, '\0') + text)) {
            return 1;
        }
    }
    // The first byte is the rating category of the fuzzer.
    const QByteArray lists[] = {
        literalBytes("\x01name,rating,fideId\nAnna,2100,700001\nBela,1900,\n"),
        literalBytes("\x02\xEF\xBB\xBFName;Standard Rating;Rapid Rating;Club\r\n\"Kov\xC3\xA1"
                     "cs, Anna\";2105;2000;\"SK \"\"A\"\"\"\r\n;;;\r\n"),
        literalBytes("\x00name,title,federation,birthDate,sex,blitzRating\nCsaba,fm,hun,1990-01-01,M,1800\n"),
    };
    index = 0;
    for (const QByteArray& list : lists) {
        if (!writeSeed(csvFolder, index++, list)) {
            return 1;
        }
    }
    QList<core::Tournament> groups;
    const QString eventId = core::newUuidV4();
    for (int g = 0; g < 3; ++g) {
        core::Tournament group = core::fixtures::makeTournament(5 + g, 2, static_cast<std::uint32_t>(g + 1));
        group.eventId = eventId;
        group.groupName = QStringLiteral("Group %1").arg(g + 1);
        groups.append(group);
    }
    const QString backups[] = {
        files::encodeTournamentBackup(core::fixtures::makeFeatureRichTournament()),
        files::encodeTournamentBackup(files::testing::generatedTeamTournament(3)),
        files::encodeGroupBackup(groups),
    };
    index = 0;
    for (const QString& backup : backups) {
        if (!writeSeed(backupFolder, index++, backup.toUtf8())) {
            return 1;
        }
    }
    return 0;
}
