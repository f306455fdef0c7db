/*
 * Answers the fide/ requests of a local FakeService from a list of players that is either given or
 * computed on demand. The constructor registers one route, and answer sorts the requests by path
 * into ID lookup, search, list status and download page. Generated players are never stored:
 * generatedFidePlayer derives each from its index alone, so a lookup, a search and a download show
 * the same record. The setters change members that answer reads at each request, so a test can
 * alter the service between two requests.
 */
#include "players/fide/testing/fake_fide_service.h"

#include <QUrlQuery>

#include <array>

namespace bv::players::fide::testing {

using core::Json;
using store::testing::FakeService;

namespace {

// The array sizes are the divisors 12 and 8 in generatedFidePlayer. A row with fewer names would
// still compile, but leave null pointers that some players would draw.
struct Federation
{
    const char* code;
    std::array<const char*, 12> surnames;
    std::array<const char*, 8> givenNames;
};

// Surnames and given names as the FIDE list writes them, diacritics included.
const Federation Federations[] = {
    {"HUN",
     {"Nagy", "Kovács", "Tóth", "Szabó", "Horváth", "Varga", "Kiss", "Molnár", "Németh", "Farkas", "Balogh", "Mészáros"},
     {"Ádám", "Bálint", "Csaba", "Dávid", "Erzsébet", "Gábor", "Júlia", "Zsófia"}},
    {"GER",
     {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Schäfer", "Köhler", "Groß", "Schröder", "Krüger",
      "Hoffmann", "Wagner"},
     {"Jürgen", "Jörg", "Björn", "Lukas", "Anna", "Sören", "Käthe", "Maximilian"}},
    {"POL",
     {"Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński", "Woźniak", "Dąbrowski",
      "Kozłowski", "Jankowski", "Mazur"},
     {"Łukasz", "Paweł", "Michał", "Wojciech", "Małgorzata", "Agnieszka", "Krzysztof", "Bartłomiej"}},
    {"CZE",
     {"Novák", "Svoboda", "Novotný", "Dvořák", "Černý", "Procházka", "Kučera", "Veselý", "Růžička", "Němec", "Pokorný",
      "Hájek"},
     {"Jiří", "Tomáš", "Lukáš", "Ondřej", "Kateřina", "Tereza", "Matěj", "Vojtěch"}},
    {"FRA",
     {"Martin", "Bernard", "Dubois", "Lefèvre", "Moreau", "Laurent", "Garçon", "Mercier", "Guérin", "Rousseau",
      "Fontaine", "Chevalier"},
     {"Amélie", "Élodie", "François", "Jérôme", "Hélène", "Noël", "Loïc", "Céline"}},
    {"ESP",
     {"García", "Rodríguez", "González", "Fernández", "López", "Martínez", "Sánchez", "Pérez", "Gómez", "Jiménez",
      "Muñoz", "Núñez"},
     {"José", "María", "Jesús", "Ángel", "Inés", "Sofía", "Raúl", "Begoña"}},
    {"TUR",
     {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Yıldız", "Öztürk", "Aydın", "Özdemir", "Doğan", "Kılıç", "Şimşek"},
     {"Ömer", "Çağrı", "Gökhan", "İbrahim", "Şeyma", "Ayşe", "Ege", "Barış"}},
    {"NOR",
     {"Hansen", "Johansen", "Olsen", "Larsen", "Andersen", "Pedersen", "Jørgensen", "Sørensen", "Halvorsen",
      "Ødegård", "Østby", "Ås"},
     {"Magnus", "Bjørn", "Øystein", "Håkon", "Åse", "Sigrid", "Jon Ludvig", "Aryan"}},
    {"SWE",
     {"Andersson", "Johansson", "Karlsson", "Nilsson", "Eriksson", "Lindström", "Åberg", "Öberg", "Håkansson",
      "Jönsson", "Bengtsson", "Sjögren"},
     {"Åsa", "Björn", "Göran", "Linnéa", "Måns", "Nils", "Ebba", "Per"}},
    {"ROU",
     {"Popescu", "Ionescu", "Popa", "Stoica", "Gheorghe", "Șerban", "Ștefan", "Tănase", "Mihăilă", "Bălan", "Lazăr",
      "Munteanu"},
     {"Andrei", "Ștefan", "Mihai", "Ioana", "Cătălina", "Răzvan", "Bogdan", "Irina"}},
    {"SRB",
     {"Jovanović", "Petrović", "Nikolić", "Đorđević", "Ilić", "Marković", "Stojanović", "Pavlović", "Milošević",
      "Živković", "Stanković", "Lukić"},
     {"Miloš", "Nikola", "Đorđe", "Jelena", "Dušan", "Marija", "Vuk", "Živko"}},
    {"ISL",
     {"Jónsson", "Sigurðsson", "Guðmundsson", "Gunnarsson", "Ólafsson", "Þórsson", "Magnússon", "Einarsson",
      "Kristjánsson", "Björnsson", "Stefánsson", "Hallgrímsson"},
     {"Helgi", "Hjörvar", "Þröstur", "Guðrún", "Jóhann", "Hannes", "Lenka", "Vignir"}},
    {"VIE",
     {"Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Huỳnh", "Phan", "Vũ", "Võ", "Đặng", "Bùi", "Đỗ"},
     {"Văn Huy", "Ngọc Trường Sơn", "Thị Mai Hưng", "Đức Hòa", "Quang Liêm", "Anh Khôi", "Thảo", "Minh"}},
    {"IND",
     {"Sharma", "Patel", "Kumar", "Singh", "Reddy", "Iyer", "Rao", "Gupta", "Nair", "Menon", "Das", "Joshi"},
     {"Arjun", "Vidit", "Praggnanandhaa", "Divya", "Koneru", "Harika", "Nihal", "Gukesh"}},
    {"ENG",
     {"Smith", "Jones", "Williams", "Brown", "Taylor", "Davies", "Evans", "Wilson", "O'Brien", "Hughes", "Walker",
      "Wright"},
     {"Michael", "David", "Luke", "Jovanka", "Elizabeth", "Nigel", "Gawain", "Sarah"}},
    {"LTU",
     {"Kazlauskas", "Jankauskas", "Petrauskas", "Stankevičius", "Vasiliauskas", "Žukauskas", "Butkus", "Paulauskas",
      "Šimkus", "Kairys", "Navickas", "Ūsas"},
     {"Žilvinas", "Šarūnas", "Gintarė", "Aistė", "Mindaugas", "Vytautas", "Eglė", "Darius"}},
    {"DEN",
     {"Jensen", "Nielsen", "Hansen", "Christensen", "Rasmussen", "Møller", "Mortensen", "Sørensen", "Kristensen",
      "Thomsen", "Poulsen", "Madsen"},
     {"Søren", "Jørgen", "Mette", "Bjørn", "Ærø", "Niels", "Peter Heine", "Jens"}},
    {"NED",
     {"de Jong", "Jansen", "de Vries", "van den Berg", "van Dijk", "Bakker", "Visser", "Smit", "Meijer", "de Boer",
      "Mulder", "van 't Hof"},
     {"Anish", "Jorden", "Loek", "Anniek", "Eline", "Sipke", "Benjamin", "Jan"}},
};

// Sixteen entries to match the % 16 of the draw; four hold a title, so about one player in four
// has one.
constexpr const char* Titles[] = {"GM", "IM", "FM", "CM", "", "", "", "", "", "", "", "", "", "", "", ""};

// A well-mixed 64-bit value of an index (splitmix64).
quint64 mix(quint64 value)
{
    // Unsigned overflow wraps by definition, so an index gives the same value on every platform,
    // and neighbouring indexes give unrelated ones.
    value += 0x9E3779B97F4A7C15ULL;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
    return value ^ (value >> 31);
}

qint64 ratingOf(quint64 bits)
{
    // A multiple of 3 means unrated, stored as 0. Otherwise the rating lies between 1000 and 2799:
    // bits 2560 leave remainder 1, and 2560 >> 8 is 10, which gives 1010.
    if (bits % 3 == 0) {
        return 0;
    }
    return 1000 + static_cast<qint64>((bits >> 8) % 1800);
}

QString cursorOf(qint64 position)
{
    // Position 99 becomes "0000000099". The fixed width makes text order equal number order for
    // positions of up to ten digits.
    return QStringLiteral("%1").arg(position, 10, 10, QLatin1Char('0'));
}

QByteArray dump(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

} // namespace

Json generatedFidePlayer(qint64 index)
{
    // Every attribute below is drawn from these bits at a shift of its own, which keeps the
    // attributes largely independent. Changing a shift or the table's length changes the generated
    // players, and with them what tests expect of a given index.
    const quint64 bits = mix(static_cast<quint64>(index));
    constexpr std::size_t federationCount = sizeof(Federations) / sizeof(Federations[0]);
    const Federation& federation = Federations[bits % federationCount];
    const char* surname = federation.surnames[(bits >> 5) % 12];
    const char* given = federation.givenNames[(bits >> 9) % 8];
    // A second surname for one player in four makes the names, and the word index, more varied.
    QString name = QString::fromUtf8(surname);
    // Gives names such as "Nagy-Weber, Gábor". The second surname may come from any federation,
    // the player's own included.
    if ((bits >> 12) % 4 == 0) {
        const Federation& other = Federations[(bits >> 14) % federationCount];
        name += u'-' + QString::fromUtf8(other.surnames[(bits >> 18) % 12]);
    }
    name += QStringLiteral(", ") + QString::fromUtf8(given);

    const char* title = Titles[(bits >> 22) % 16];
    const bool female = (bits >> 26) % 3 == 0;
    Json player = Json::object();
    // Steps of 7 leave gaps, so there are unused IDs between the players: index 0 is 100000, index
    // 1 is 100007. playerById inverts this formula and must change with it.
    player["fideId"] = core::toStdString(QString::number(100000 + index * 7));
    player["name"] = core::toStdString(name);
    player["federation"] = federation.code;
    player["sex"] = female ? "F" : "M";
    player["title"] = title;
    // Only women can get this title, about one in eight of them, and independently of the title
    // above.
    player["womenTitle"] = female && (bits >> 28) % 8 == 0 ? "WFM" : "";
    player["otherTitles"] = (bits >> 31) % 50 == 0 ? "FA" : "";
    // One player in five carries the "i"; women have the "w" in either case, so the values are "",
    // "w", "i" and "wi".
    player["flag"] = (bits >> 33) % 5 == 0 ? (female ? "wi" : "i") : (female ? "w" : "");
    // Years run from 1930 to 2017.
    player["birthYear"] = 1930 + static_cast<qint64>((bits >> 36) % 88);
    player["standardRating"] = ratingOf(bits >> 40);
    // Mixed again, so that the three ratings, and being unrated, vary separately: a player can
    // have a standard rating and no rapid one.
    player["rapidRating"] = ratingOf(mix(bits));
    player["blitzRating"] = ratingOf(mix(bits + 1));
    return player;
}

FakeFideService::FakeFideService(FakeService& service)
{
    // The count of 0 is only a placeholder, since status() overwrites it in each answer.
    m_status = Json{{"playerCount", 0},
                    {"lastChecked", "2025-03-01T06:00:00.000Z"},
                    {"lastImported", "2025-03-01T06:00:00.000Z"},
                    {"sourceModified", "Sat, 01 Mar 2025 04:00:00 GMT"},
                    {"updateFailed", false}};
    // The route keeps a pointer to this object, so the object must stay in place and alive while
    // the service may still receive fide/ requests.
    service.addRoute(QStringLiteral("fide/"), [this](const FakeService::Request& request) { return answer(request); });
}

void FakeFideService::setPlayers(QList<Json> players)
{
    m_players = std::move(players);
    // A positive generated count takes precedence over m_players in every lookup, so it has to be
    // zeroed for the given list to be served.
    m_generatedCount = 0;
}

void FakeFideService::setGeneratedPlayers(qint64 count)
{
    m_players.clear();
    m_generatedCount = count;
}

qint64 FakeFideService::playerCount() const
{
    return m_generatedCount > 0 ? m_generatedCount : m_players.size();
}

Json FakeFideService::playerAt(qint64 index) const
{
    return m_generatedCount > 0 ? generatedFidePlayer(index) : m_players.at(index);
}

std::optional<Json> FakeFideService::playerById(const QString& fideId) const
{
    if (m_generatedCount > 0) {
        bool ok = false;
        const qint64 id = fideId.toLongLong(&ok);
        // Accepts only IDs that the generator gives out. With 500 players the last is 103493
        // (index 499); 100001 falls into a gap and 103500 would be index 500, so both are not
        // found.
        if (!ok || id < 100000 || (id - 100000) % 7 != 0 || (id - 100000) / 7 >= m_generatedCount) {
            return std::nullopt;
        }
        return generatedFidePlayer((id - 100000) / 7);
    }
    for (const Json& player : m_players) {
        if (player.value("fideId", std::string()) == core::toStdString(fideId)) {
            return player;
        }
    }
    return std::nullopt;
}

Json FakeFideService::status() const
{
    Json status = m_status;
    // An announced count changes only what the status reports. Pages still follow playerCount(),
    // so a test can let the two disagree.
    status["playerCount"] = m_announced.value_or(playerCount());
    return status;
}

std::optional<FakeService::RouteAnswer> FakeFideService::answer(const FakeService::Request& request)
{
    const QUrlQuery query(request.encodedQuery);
    const auto parameter = [&](const char* key) {
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    const QString& path = request.path;
    if (path.startsWith(u"fide/players/")) {
        // 13 is the length of "fide/players/", and equally of "fide/offline/" further down.
        const std::optional<Json> player = playerById(path.mid(13));
        if (!player) {
            return FakeService::RouteAnswer{404, dump(Json{{"detail", "Not found"}})};
        }
        return FakeService::RouteAnswer{200, dump(Json{{"player", *player}, {"status", status()}})};
    }
    if (path == u"fide/players") {
        // Only the offset is read, so other search parameters do not narrow the result. A missing
        // offset converts to 0.
        const qint64 offset = parameter("offset").toLongLong();
        Json players = Json::array();
        for (qint64 i = offset; i < playerCount() && i < offset + 50; ++i) {
            players.push_back(playerAt(i));
        }
        // With 120 players, offset 50 reports more (100 < 120), while offset 100 returns the last
        // 20 and reports none.
        return FakeService::RouteAnswer{
            200, dump(Json{{"players", players}, {"hasMore", offset + 50 < playerCount()}, {"status", status()}})};
    }
    if (path == u"fide/offline") {
        return FakeService::RouteAnswer{
            200,
            dump(Json{{"generation", m_generation ? Json(core::toStdString(*m_generation)) : Json(nullptr)},
                      {"status", status()},
                      {"source", "fake"}})};
    }
    if (path.startsWith(u"fide/offline/")) {
        Json page = Json::object();
        // Echoes the generation from the request without comparing it with m_generation, so a page
        // is served for whatever generation is asked.
        page["generation"] = core::toStdString(path.mid(13));
        const QString after = parameter("after");
        // The cursor names the last record already sent, so the next page starts one after it.
        // With 250 players in pages of 100, the requests start at 0, at 100 after "0000000099" and
        // at 200 after "0000000199".
        const qint64 from = after.isEmpty() ? 0 : after.toLongLong() + 1;
        Json players = Json::array();
        // Starting one below from keeps the cursor right for an empty page: past the end, last + 1
        // is not below the count, so the download ends.
        qint64 last = from - 1;
        for (qint64 i = from; i < playerCount() && i < from + m_pageSize; ++i) {
            players.push_back(playerAt(i));
            last = i;
        }
        page["players"] = std::move(players);
        page["nextCursor"] = last + 1 < playerCount() ? Json(core::toStdString(cursorOf(last))) : Json(nullptr);
        // Runs after the page is complete, so an editor can change or remove any field, the cursor
        // and generation included.
        if (m_pageEditor) {
            m_pageEditor(page);
        }
        return FakeService::RouteAnswer{200, dump(page)};
    }
    // No answer for other paths under fide/; the FakeService decides what to do with them.
    return std::nullopt;
}

} // namespace bv::players::fide::testing
