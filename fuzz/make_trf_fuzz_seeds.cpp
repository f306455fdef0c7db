// Writes report files of generated tournaments into a folder, as the starting corpus of the TRF fuzzer:
// TRF26, TRF16 and engine input, each led by the byte that picks the unicode encoding, and one TRF26 in
// UTF-16 and one in Windows-1250.
#include "core/baku_acceleration.h"
#include "core/testing/tournament_fixtures.h"
#include "files/trf/trf_writer.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

// Puts the encoding byte ahead of the content, so the file on disk is one byte longer than the
// report. Returns false when the file cannot be opened.
bool writeSeed(const QString& path, char encoding, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(&encoding, 1);
    file.write(bytes);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_trf_fuzz_seeds <folder>\n");
        return 2;
    }
    using namespace bv;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    core::fixtures::FixtureOptions draft;
    draft.players = 7;
    draft.rounds = 3;
    draft.plannedRounds = 5;
    draft.lastRoundDraft = true;
    core::Tournament baku = core::fixtures::makeTournament(10, 2, 3);
    baku.plannedRounds = 7;
    baku.acceleration = QStringLiteral("baku");
    core::fillBakuGroups(baku);
    core::Tournament rich = core::fixtures::makeFeatureRichTournament();
    rich.scoring = core::ScoringRules{2.0, 1.0, 0.0, 0.0, 2.0};
    const core::Tournament tournaments[] = {
        core::fixtures::makeTournament(6, 2), core::fixtures::makeTournament(draft), baku, rich};
    int index = 0;
    for (const core::Tournament& t : tournaments) {
        files::TrfWriteOptions trf16;
        trf16.trf16 = true;
        files::TrfWriteOptions engine;
        engine.engineInput = true;
        // Four tournaments in three forms give at most twelve numbered files.
        for (const files::TrfWriteOptions& options : {files::TrfWriteOptions{}, trf16, engine}) {
            // A report the writer refuses costs only its own seed. The counter moves after
            // writeTrf has returned, so a refusal leaves no gap: if the second form fails, the
            // third is written as seed-1.trf.
            try {
                const QString text = files::writeTrf(t, options);
                if (!writeSeed(QStringLiteral("%1/seed-%2.trf").arg(folder).arg(index++), 0, text.toUtf8())) {
                    return 1;
                }
            } catch (const std::exception& error) {
                std::fprintf(stderr, "seed %d: %s\n", index, error.what());
            }
        }
    }
    const QString text = files::writeTrf(tournaments[0]);
    // The length is given because these two bytes are the little-endian byte order mark, not text
    // to be measured.
    QByteArray utf16("\xFF\xFE", 2);
    // QString counts 16-bit units, so the byte count is twice its size: 100 units append 200 bytes
    // after the mark.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QByteArray latin = text.toLatin1();
    // The second file is attempted only when the first was written, and either failure makes the
    // exit code 1.
    return writeSeed(QStringLiteral("%1/seed-utf16.trf").arg(folder), 0, utf16)
                   && writeSeed(QStringLiteral("%1/seed-1250.trf").arg(folder), 1, latin)
               ? 0
               : 1;
}
