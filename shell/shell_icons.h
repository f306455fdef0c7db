#pragma once

#include <QIcon>
#include <QString>

namespace bv::shell {

// An icon of the Material Symbols set shipped in "<assets>/icons/<name>.svg", drawn in the text
// colour of the palette of the moment (the highlight colour for the selected mode), so it follows
// the theme. A null icon when the file is missing.
QIcon shellIcon(const QString& assetsFolder, const QString& name);

// The flag of a FIDE federation code from "<assets>/flags/<flag code>.svg"; a null icon for an empty
// or unknown code.
QIcon federationFlagIcon(const QString& assetsFolder, const QString& federation);

} // namespace bv::shell
