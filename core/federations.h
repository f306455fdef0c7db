#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace bv::core {

// One row of the built-in federation table.
struct FederationInfo
{
    // Three upper-case letters, the FIDE federation code.
    QString code;
    // English country name.
    QString countryName;
    // Name of the flag image "assets/flags/<flagCode>.png".
    QString flagCode;

    bool operator==(const FederationInfo&) const = default;
};

// The row of a federation code, whatever its letter case and surrounding blanks; the aliases "FIDE"
// and "ROM" read as "FID" and "ROU". None for an empty or unknown code.
std::optional<FederationInfo> lookupFederation(const QString& text);

// Every known federation sorted by country name in code-unit order; built once and shared.
const QList<FederationInfo>& allFederations();

} // namespace bv::core
