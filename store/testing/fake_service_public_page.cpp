// The stand-in's public page of a published tournament: a plain page that names the tournament and
// lists its standings, so that the link and the QR code of a publication lead somewhere.

#include "store/testing/fake_service.h"

#include <QUrlQuery>

namespace bv::store::testing {

using core::Json;

namespace {

// A text of the published view, escaped for HTML: names come from the organizer's documents.
QString html(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string()) {
        return {};
    }
    return QString::fromStdString(object[key].get<std::string>()).toHtmlEscaped();
}

// The number as JSON writes it, or empty text when there is none. publicPage also uses this text
// to match players with standings, so 3 and 3.0 would count as different players.
QString number(const Json& object, const char* key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_number()) {
        return {};
    }
    return QString::fromStdString(object[key].dump());
}

// Title and body go in as they are, so callers must pass text that is already escaped.
QByteArray page(const QString& title, const QString& body)
{
    return (QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>") + title
            + QStringLiteral("</title></head>\n<body>\n") + body + QStringLiteral("</body></html>\n"))
        .toUtf8();
}

} // namespace

FakeService::Answer FakeService::publicPage(const Request& request) const
{
    const QString id = QUrlQuery(request.encodedQuery).queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
    const auto found = m_publications.find(id);
    // An unknown id and a method other than GET get the same 404 page. The lookup uses find, so
    // asking for a page never creates a publication.
    if (request.method != "GET" || found == m_publications.end()) {
        return Answer{404,
                      page(QStringLiteral("Not published"), QStringLiteral("<p>This tournament is not published.</p>\n")),
                      {},
                      "text/html; charset=utf-8"};
    }
    const Json& view = found->second.view;
    const QString name = html(view, "name");
    QString body = QStringLiteral("<h1>") + name + QStringLiteral("</h1>\n");
    QStringList facts;
    // Missing or empty facts are left out before joining, so no stray separator appears: a view
    // with only a city and a start date shows those two with one dot between them.
    for (const char* key : {"group", "city", "startDate", "endDate"}) {
        if (const QString fact = html(view, key); !fact.isEmpty()) {
            facts.append(fact);
        }
    }
    if (!facts.isEmpty()) {
        body += QStringLiteral("<p>") + facts.join(QStringLiteral(" · ")) + QStringLiteral("</p>\n");
    }
    // Standings rows carry only the player's number "n", so the names are collected first under
    // that number.
    QHash<QString, QString> names;
    if (view.contains("players") && view["players"].is_array()) {
        for (const Json& player : view["players"]) {
            names.insert(number(player, "n"), html(player, "name"));
        }
    }
    // Empty standings count as none, so a tournament without results yet falls through to the
    // plain list of players.
    if (view.contains("standings") && view["standings"].is_array() && !view["standings"].empty()) {
        body += QStringLiteral("<table>\n<tr><th>Rank</th><th>Player</th><th>Points</th></tr>\n");
        for (const Json& row : view["standings"]) {
            // All three values go to a single arg call, which replaces the places in one pass.
            // With chained calls, a player name containing "%3" would be taken for a place to
            // fill. A row whose number matches no player gets an empty name cell.
            body += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>\n")
                        .arg(number(row, "rank"), names.value(number(row, "n")), number(row, "pts"));
        }
        body += QStringLiteral("</table>\n");
    } else if (!names.isEmpty()) {
        body += QStringLiteral("<ul>\n");
        // Names were found, so "players" is known to be an array here. The loop goes over that
        // array and not the hash, which has no fixed order and keeps one name per number.
        for (const Json& player : view["players"]) {
            body += QStringLiteral("<li>") + html(player, "name") + QStringLiteral("</li>\n");
        }
        body += QStringLiteral("</ul>\n");
    }
    // updatedAt is escaped here because it is taken straight from the publication, not through
    // html().
    body += QStringLiteral("<p>Published by the Brevanto test service, %1.</p>\n")
                .arg(found->second.updatedAt.toHtmlEscaped());
    return Answer{200, page(name, body), {}, "text/html; charset=utf-8"};
}

} // namespace bv::store::testing
