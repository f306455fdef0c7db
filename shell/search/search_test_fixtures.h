#pragma once

#include "core/tournament.h"

#include <QList>
#include <QString>

#include <initializer_list>

namespace bv::shell::search::testing {

// A small tournament with fixed id, city and date, and entrants numbered from 1.
inline core::Tournament tournament(const QString& id,
                                   const QString& name,
                                   std::initializer_list<const char16_t*> players = {},
                                   const QString& city = {})
{
    core::Tournament t(name);
    t.id = id;
    t.city = city;
    t.startDate = QStringLiteral("2026-03-05");
    qint64 number = 0;
    for (const char16_t* player : players) {
        t.players.append(core::TournamentPlayer(QString::fromUtf16(player), ++number));
    }
    return t;
}

} // namespace bv::shell::search::testing
