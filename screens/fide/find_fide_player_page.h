#pragma once

#include "players/fide/fide_records.h"
#include "shell/kit/page.h"

#include <QMetaType>

#include <optional>

namespace bv::shell {
class ShellHost;
}

namespace bv::players::fide {

class FideSearchPanel;

// "Find FIDE player" (or "Add from FIDE" for a tournament): the FIDE search over the workspace's
// directory client. Choosing a row opens the FIDE player page for it; when that page hands back
// its record ("Use FIDE player", or after "Add to tournament"), both pages close and this page's
// result is that FideLookupResult (a QVariant). Closed by the user, the result is empty.
class FindFidePlayerPage final : public kit::KitPage
{
    Q_OBJECT

public:
    FindFidePlayerPage(shell::ShellHost& shell,
                       QString initialQuery,
                       std::optional<QString> tournamentId,
                       QWidget* parent = nullptr);

    FideSearchPanel* panel() const { return m_panel; }

private:
    void openRecord(const FidePlayerRecord& record);

    shell::ShellHost& m_shell;
    std::optional<QString> m_tournamentId;
    FideSearchPanel* m_panel;
};

} // namespace bv::players::fide

Q_DECLARE_METATYPE(bv::players::fide::FideLookupResult)
