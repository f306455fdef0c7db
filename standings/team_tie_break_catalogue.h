#pragma once

// The team tie-breaks the tournament wizard offers, in the order it offers them, with an English
// description of every team tie-break option.

#include <QString>
#include <QStringList>

namespace bv::standings {

// The team tie-break options of the wizard's picker, each one the team tie-break grammar accepts.
const QStringList& teamTieBreakCatalogue();

// "EMGSB" gives "Sonneborn–Berger: opponents' match points × game points scored against them";
// a modifier adds its text ("BH:MP/C1": "Buchholz of match points, cut 1 (drops the lowest
// opponent)"). A text the team parser refuses is returned unchanged.
QString describeTeamTieBreakOption(const QString& option);

} // namespace bv::standings
