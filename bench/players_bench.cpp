// The players' file reading at full size: a FIDE TXT rating list of 150 MB in FIDE's fixed-width
// combined layout, read for the entrants of one tournament. Target: the whole read under 3 s.

#include "core/tournament.h"
#include "players/txt_rating_list.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Builds a synthetic rating list in memory once, then times readTxtRatingList on it, first
// straight from that buffer and then with reading it back from a temporary file included. Every
// line is assembled by put, which pads with blanks up to a zero-based byte column and appends the
// text. It never cuts or overwrites, so fields must be put in rising column order and end before
// the next column. Bytes matter here: an accented letter takes two in UTF-8, yet the next field
// still starts at its own byte.
void put(QByteArray& line, int column, const QByteArray& text)
{
    if (line.size() < column) {
        line.append(QByteArray(column - line.size(), ' '));
    }
    line.append(text);
}

QByteArray rating(std::mt19937& random)
{
    // Most players of the list have no rapid or blitz rating: blank fields.
    if (random() % 3 == 0) {
        return "    ";
    }
    // The remainder is 0 to 1799, so ratings run from 1000 to 2799: always four digits, as wide as
    // the blank field.
    return QByteArray::number(1000 + int(random() % 1800));
}

// The combined list of about bytes bytes, IDs from 100000 upwards, every 7th name with accented
// letters in UTF-8.
const QByteArray& generatedList(qsizetype bytes)
{
    // Kept for the whole program: both benchmarks ask for the same size, so the second gets the
    // finished list.
    static QByteArray list;
    if (list.size() >= bytes) {
        return list;
    }
    // The fixed seed gives the same ratings in every run, which keeps timings comparable.
    std::mt19937 random(150);
    const QByteArray names[] = {"Kovacs, Anna", QStringLiteral("Kovács, Ágnes Őrsi").toUtf8(), "Smith, John Peter",
                                QStringLiteral("Müller, Jürgen").toUtf8(), "Nguyen, Van Minh",
                                QStringLiteral("Dvořák, Zdeněk").toUtf8(), "Petrov, Ivan"};
    const QByteArray feds[] = {"HUN", "ENG", "GER", "VIE", "CZE", "RUS", "FID"};
    // A line may start just below the limit and is 161 bytes with its line end, so the list can
    // pass the limit by up to 160 bytes without reallocating.
    list.reserve(bytes + 200);
    QByteArray header;
    put(header, 0, "ID Number");
    put(header, 15, "Name");
    put(header, 76, "Fed");
    put(header, 80, "Sex");
    put(header, 84, "Tit");
    put(header, 89, "WTit");
    put(header, 94, "OTit");
    put(header, 109, "FOA");
    put(header, 113, "SRtng");
    put(header, 119, "SGm");
    put(header, 123, "SK");
    put(header, 126, "RRtng");
    put(header, 132, "RGm");
    put(header, 136, "Rk");
    put(header, 139, "BRtng");
    put(header, 145, "BGm");
    put(header, 149, "BK");
    put(header, 152, "B-day");
    put(header, 158, "Flag");
    list += header + "\r\n";
    for (qint64 id = 100000; list.size() < bytes; ++id) {
        QByteArray line;
        line.reserve(170);
        // Picks name and federation by the same index, so both arrays need seven entries: ID
        // 100000 gives 5, the sixth of each.
        const int kind = int(id % 7);
        put(line, 0, QByteArray::number(id));
        put(line, 15, names[kind]);
        put(line, 76, feds[kind]);
        put(line, 80, id % 2 ? "M" : "F");
        put(line, 113, rating(random));
        put(line, 119, "10");
        put(line, 123, "20");
        put(line, 126, rating(random));
        put(line, 132, "0");
        put(line, 136, "20");
        put(line, 139, rating(random));
        put(line, 145, "0");
        put(line, 149, "20");
        put(line, 152, "1980");
        put(line, 158, "i");
        list += line + "\r\n";
    }
    return list;
}

QStringList entrantIds(int count)
{
    std::mt19937 random(7);
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        // IDs stay within 100000 to 999999, which the 150 MB list covers with its roughly 931,700
        // lines; an ID can be drawn twice.
        ids.append(QString::number(100000 + random() % 900000));
    }
    return ids;
}

void BM_ReadTxtRatingListOf150MegabytesForATournament(benchmark::State& state)
{
    // Built before the timed loop, so generating the list is not measured.
    const QByteArray& list = generatedList(150'000'000);
    const QStringList ids = entrantIds(int(state.range(0)));
    qsizetype matched = 0;
    for (auto _ : state) {
        const bv::players::TxtRatingListMatches matches =
            bv::players::readTxtRatingList(list, ids, bv::core::RatingCategory::standard, QDate(2026, 4, 1));
        matched = matches.updates.size();
        benchmark::DoNotOptimize(matched);
    }
    state.counters["bytes"] = double(list.size());
    state.counters["matched"] = double(matched);
}
BENCHMARK(BM_ReadTxtRatingListOf150MegabytesForATournament)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond);

// The worker's whole job: the file read from disk (the page cache, after the first run) and searched.
void BM_ReadTxtRatingListFileOf150Megabytes(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("standard_mar26frl.txt"));
    {
        // The inner scope closes the file, flushing its buffer before the loop opens it for
        // reading.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(generatedList(150'000'000));
    }
    const QStringList ids = entrantIds(300);
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // Inside the loop on purpose: each iteration pays for a fresh 150 MB buffer as well as the
        // search.
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(
            bv::players::readTxtRatingList(bytes, ids, bv::core::RatingCategory::standard, QDate(2026, 4, 1)));
    }
}
BENCHMARK(BM_ReadTxtRatingListFileOf150Megabytes)->Unit(benchmark::kMillisecond);

} // namespace
