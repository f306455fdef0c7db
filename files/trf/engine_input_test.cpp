// The engine input is what the native engine reads: documents rebuilt from the engine's own test
// vectors are written with writeEngineInput, paired through bv_pair and must get the vectors'
// expected replies. The text written must also match the vector input line for line, and the reader
// must take the vector input back to a document that writes the same text.
#include "core/errors.h"
#include "core/rules_test_fixtures.h"
#include "core/tournament.h"
#include "engine/engine_api.h"
#include "files/trf/trf_fields.h"
#include "files/trf/trf_reader.h"
#include "files/trf/trf_writer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace bv::files {
namespace {

using core::GameResult;
using core::Tournament;

// A file that cannot be opened marks the test as failed but does not stop it; the caller goes on
// with an empty text.
QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// One player's entry for one round, as an 001 line gives it. A blank colour or letter is stored as
// a space.
struct Cell
{
    // Zero means that no game was played; the letter then tells the kind of bye instead of a
    // result.
    qint64 opponent = 0;
    QChar colour;
    QChar letter;
};

// A game stands in the vector twice, once on each player's line, and the result needs both
// letters, White's first: "1" and "0" give white, "+" and "-" give whiteForfeit. A pair outside
// the list fails the test and leaves the game pending.
GameResult gameResult(QChar white, QChar black)
{
    const QString pair = QString(white) + black;
    if (pair == u"10") {
        return GameResult::white;
    }
    if (pair == u"01") {
        return GameResult::black;
    }
    if (pair == u"==") {
        return GameResult::draw;
    }
    if (pair == u"+-") {
        return GameResult::whiteForfeit;
    }
    if (pair == u"-+") {
        return GameResult::blackForfeit;
    }
    if (pair == u"--") {
        return GameResult::doubleForfeit;
    }
    ADD_FAILURE() << "unexpected result pair " << pair.toStdString();
    return GameResult::pending;
}

// Any letter other than U, F and H, a blank included, ends as zeroBye.
GameResult byeResult(QChar letter)
{
    switch (letter.unicode()) {
    case u'U':
        return GameResult::bye;
    case u'F':
        return GameResult::fullBye;
    case u'H':
        return GameResult::halfBye;
    default:
        return GameResult::zeroBye;
    }
}

// The tournament document the organizer would hold when the vector's text is written: the vector is
// read here by its own fixed layout, without the application's reader.
Tournament documentOf(const QString& vector)
{
    // The name "?" and the empty federation are what remains when the vector has no 012 or 032
    // line.
    Tournament t(QStringLiteral("?"));
    t.federation.clear();
    // Both maps are keyed by player number and hold one element per round, with round 1 at index
    // 0.
    std::map<qint64, std::vector<Cell>> cells;
    std::map<qint64, std::vector<double>> virtualPoints;
    qint64 nextRound = 0;
    for (const QStringView view : splitTrfLines(vector)) {
        const TrfLine line(view.toString());
        const QString code = readTrfField(line, 1, 3);
        const QString value = readTrfValue(line);
        if (code == u"012") {
            t.name = value;
        } else if (code == u"022") {
            t.city = value;
        } else if (code == u"032") {
            t.federation = value;
        } else if (code == u"042") {
            // The vector writes dates with slashes and the document holds them with dashes, so
            // 2025/03/08 becomes 2025-03-08.
            t.startDate = QString(value).replace(u'/', u'-');
        } else if (code == u"052") {
            t.endDate = QString(value).replace(u'/', u'-');
        } else if (code == u"102") {
            t.arbiter = value;
        } else if (code == u"122") {
            t.timeControl = value;
        } else if (code == u"142") {
            t.plannedRounds = value.toLongLong();
        } else if (code == u"152") {
            t.initialWhite = value == u"W";
        } else if (code == u"192") {
            t.system = value.contains(u"DUBOV") ? QStringLiteral("dubov") : QStringLiteral("dutch");
        } else if (code == u"202") {
            t.tieBreaks = value.split(u',');
        } else if (line.startsWith(QLatin1StringView("### Brevanto BakuBoundary: "))) {
            t.acceleration = QStringLiteral("baku");
            // The boundary is the last word of the line's value, so the words before it do not
            // matter.
            t.bakuBoundary = value.section(u' ', -1).toLongLong();
        } else if (code.startsWith(u"BB")) {
            // Five codes are mapped to the scoring; any other code starting with BB is passed
            // over, and a value without a line keeps its default.
            const double points = value.toDouble();
            if (code == u"BBW") {
                t.scoring.win = points;
            } else if (code == u"BBD") {
                t.scoring.draw = points;
            } else if (code == u"BBL") {
                t.scoring.loss = points;
            } else if (code == u"BBZ") {
                t.scoring.absence = points;
            } else if (code == u"BBU") {
                t.scoring.bye = points;
            }
        } else if (code == u"001") {
            const qint64 number = readTrfInt(line, 5, 4);
            core::TournamentPlayer player(readTrfField(line, 15, 33), number);
            player.rating = readTrfInt(line, 49, 4);
            t.players.append(player);
            std::vector<Cell>& own = cells[number];
            // Each round takes ten columns, the first one from column 92: the opponent in 92 to
            // 95, the colour in 97, the letter in 99. Round 2 starts at 102. The loop ends with
            // the line, so the line's length sets the number of rounds.
            for (qsizetype column = 92; column <= line.length(); column += 10) {
                const QString colour = line.columns(column + 5, 1).toString();
                const QString letter = line.columns(column + 7, 1).toString();
                own.push_back(Cell{readTrfInt(line, column, 4),
                                   colour.isEmpty() ? QChar(u' ') : colour[0],
                                   letter.isEmpty() ? QChar(u' ') : letter[0]});
            }
        } else if (code == u"XXA") {
            // Virtual points take five columns per round from column 10 on, so round 1 starts at
            // 10 and round 2 at 15. They are kept aside until the rounds are built, where they
            // tell who was accelerated.
            std::vector<double>& values = virtualPoints[readTrfInt(line, 5, 4)];
            for (qsizetype column = 10; column <= line.length(); column += 5) {
                values.push_back(readTrfField(line, column, 4).toDouble());
            }
        } else if (code == u"240") {
            // The value holds a letter, a round and then player numbers: "H 5 12 14" gives players
            // 12 and 14 a bye of 0.5 in round 5. The numbers are looked up among the players read
            // so far, so the 001 lines have to come before the 240 lines.
            const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
            nextRound = parts.value(1).toLongLong();
            const double points = parts[0] == u"F" ? 1.0 : parts[0] == u"H" ? 0.5 : 0.0;
            for (qsizetype i = 2; i < parts.size(); ++i) {
                for (core::TournamentPlayer& player : t.players) {
                    if (player.number == parts[i].toLongLong()) {
                        player.byes.insert(nextRound, points);
                    }
                }
            }
        }
    }
    // The longest line sets the round count. The loop below indexes each player's cells with the
    // same r, so every 001 line must hold as many round entries as the longest one.
    std::size_t rounds = 0;
    for (const auto& [number, own] : cells) {
        rounds = std::max(rounds, own.size());
    }
    for (std::size_t r = 0; r < rounds; ++r) {
        core::Round round;
        round.number = static_cast<qint64>(r) + 1;
        round.published = true;
        for (const core::TournamentPlayer& player : t.players) {
            const Cell& cell = cells[player.number][r];
            // A game is added from White's line only; the black cell of the same game matches
            // neither branch, so no game enters twice. A player without an opponent becomes an
            // entry of its own, with 0 as the other side.
            if (cell.opponent == 0) {
                round.games.append(core::testing::makeGame(0, player.number, 0, byeResult(cell.letter)));
            } else if (cell.colour == u'w') {
                const Cell& other = cells[cell.opponent][r];
                round.games.append(
                    core::testing::makeGame(0, player.number, cell.opponent, gameResult(cell.letter, other.letter)));
            }
        }
        // Boards are numbered once the round is complete, from 1 in the order of the player lines,
        // with byes counted too.
        for (qsizetype i = 0; i < round.games.size(); ++i) {
            round.games[i].board = i + 1;
        }
        // The group of a round is every player with virtual points other than zero in it. The map
        // is ordered, so the numbers come out ascending, and a round past the end of the listed
        // values gets an empty group.
        if (t.acceleration == u"baku") {
            QList<qint64> group;
            for (const auto& [number, values] : virtualPoints) {
                if (r < values.size() && values[r] != 0.0) {
                    group.append(number);
                }
            }
            round.acceleratedPlayers = group;
        }
        t.rounds.append(round);
    }
    return t;
}

// Trims each line and drops the empty ones, so that line ends and outer blanks do not count in a
// comparison; the order of the lines still does.
QStringList replyLines(const QString& reply)
{
    QStringList lines;
    for (const QString& line : reply.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty()) {
            lines.append(trimmed);
        }
    }
    return lines;
}

// The byte array is a named variable because the engine reads from its buffer during the call. The
// reply belongs to the caller: it is copied into a QString first and then released with bv_free,
// after which the pointer must not be used.
QString pair(const QString& input)
{
    const QByteArray bytes = input.toUtf8();
    char* reply = bv_pair(bytes.constData());
    const QString text = QString::fromUtf8(reply);
    bv_free(reply);
    return text;
}

// Each vector is checked in three ways: the text written from its rebuilt document, the engine's
// reply to that text, and the text written again after the reader has taken in the vector.
TEST(EngineInput, documentsWrittenForTheEngineArePairedAsItsVectorsExpect)
{
    const QString root = QStringLiteral(BV_ENGINE_VECTORS);
    // The empty path is tested by itself because QDir takes it for the current directory, which
    // would exist.
    if (root.isEmpty() || !QDir(root).exists()) {
        GTEST_SKIP() << "the engine vectors are not beside this checkout";
    }
    // Whole events and single rounds covering both systems, the point systems, Baku acceleration on
    // either side of its last accelerated round, both initial colours, forfeits, byes and absentees.
    // BV_ENGINE_VECTORS_ALL=1 checks every vector, by hand: too long a run for CI.
    const QStringList every = {QStringLiteral("dutch/"), QStringLiteral("dubov/")};
    const QStringList selections = qEnvironmentVariableIsSet("BV_ENGINE_VECTORS_ALL")
                                       ? every
                                       : QStringList{
                                           QStringLiteral("dutch/t004_"),
                                           QStringLiteral("dutch/t036_"),
                                           QStringLiteral("dutch/t107_"),
                                           QStringLiteral("dutch/t108_p033_R09_r0[345]"),
                                           QStringLiteral("dutch/t021_p031_R04_r03"),
                                           QStringLiteral("dutch/t071_p022_R10_r0[6-9]"),
                                           QStringLiteral("dubov/t015_"),
                                           QStringLiteral("dubov/t021_"),
                                       };
    int checked = 0;
    for (const QString& selection : selections) {
        const QString system = selection.section(u'/', 0, 0);
        // The part before the slash names the directory, the rest is a regular expression anchored
        // at the start of the file name. "dutch/t108_p033_R09_r0[345]" thus selects three rounds
        // of one event, and "dutch/" leaves a bare "^" that matches every name.
        const QRegularExpression pattern(u'^' + selection.section(u'/', 1));
        QStringList names = QDir(root + u'/' + system).entryList({QStringLiteral("*.trf")}, QDir::Files, QDir::Name);
        for (const QString& file : names) {
            const QString name = file.chopped(4);
            if (!pattern.match(name).hasMatch()) {
                continue;
            }
            // Adds the vector's name to each failure in this pass, those raised inside the helpers
            // included.
            SCOPED_TRACE((system + u'/' + name).toStdString());
            const QString base = root + u'/' + system + u'/' + name;
            const QString vector = readText(base + QStringLiteral(".trf"));
            const Tournament document = documentOf(vector);
            QString written;
            try {
                written = writeEngineInput(document);
            } catch (const core::FormatError& error) {
                // A document that cannot be written is recorded as a failure, and the run goes on
                // with the next vector without counting this one.
                ADD_FAILURE() << "writeEngineInput: " << error.message().toStdString();
                continue;
            }

            // Line for line the vector's input, apart from the encoded time control that the vectors
            // leave out, the line ends and the ranks (the vectors number every player apart, the
            // standings share a rank within a tie; the engine does not read them).
            QStringList ours = written.split(QStringLiteral("\r\n"));
            ours.removeIf([](const QString& line) { return line.startsWith(u"222 "); });
            QStringList theirs = vector.split(u'\n');
            for (QStringList* text : {&ours, &theirs}) {
                for (QString& line : *text) {
                    // The rank stands in columns 86 to 89, which are indexes 85 to 88, so a line
                    // needs at least 89 characters for the replacement to cover all four.
                    if (line.startsWith(u"001 ") && line.size() >= 89) {
                        line.replace(85, 4, QStringLiteral("####"));
                    }
                }
            }
            EXPECT_EQ(ours, theirs);

            // The engine is given the text as written, with the time control and the ranks that
            // the comparison above leaves out.
            EXPECT_EQ(replyLines(pair(written)), replyLines(readText(base + QStringLiteral(".expected"))));

            // The reader takes the engine input back to the same document, as far as the engine sees it.
            try {
                // Compared with the written text and not with the vector, so the differences
                // masked above need no second treatment.
                EXPECT_EQ(writeEngineInput(importTrf(vector)), written);
            } catch (const core::FormatError& error) {
                ADD_FAILURE() << "importTrf: " << error.message().toStdString();
            }
            ++checked;
        }
    }
    // Guards against a directory that exists but holds few matching files, where the loops would
    // otherwise pass with next to nothing checked.
    EXPECT_GE(checked, 30);
}

} // namespace
} // namespace bv::files
