#pragma once

#include "core/json.h"
#include "store/testing/fake_service.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace bv::players::fide::testing {

// One generated FIDE player, the same for the same index: names with diacritics from many
// federations, about a third unrated in each category, a few titles and inactive flags. FIDE IDs
// rise with the index.
core::Json generatedFidePlayer(qint64 index);

// Test seam: the "fide/" endpoints of the web service on the local FakeService. The list is either
// a given set of records or the first `count` generated players; it is served by FIDE ID lookups,
// searches (list order, pages of 50) and the offline download in pages by cursor. Cursors are the
// zero-padded position of the page's last record, so they sort as text in download order.
class FakeFideService
{
public:
    explicit FakeFideService(store::testing::FakeService& service);

    void setPlayers(QList<core::Json> players);
    void setGeneratedPlayers(qint64 count);
    qint64 playerCount() const;

    // The offline list's generation (any text, to test what the client accepts) or none.
    void setGeneration(std::optional<QString> generation) { m_generation = std::move(generation); }
    // Overrides the "playerCount" of the list status.
    void setAnnouncedCount(std::optional<qint64> count) { m_announced = count; }
    void setDownloadPageSize(int size) { m_pageSize = size; }
    void setStatus(core::Json status) { m_status = std::move(status); }
    // Changes each download page before it is sent.
    void setPageEditor(std::function<void(core::Json& page)> editor) { m_pageEditor = std::move(editor); }

    core::Json status() const;

private:
    std::optional<store::testing::FakeService::RouteAnswer> answer(const store::testing::FakeService::Request& request);
    core::Json playerAt(qint64 index) const;
    std::optional<core::Json> playerById(const QString& fideId) const;

    QList<core::Json> m_players;
    qint64 m_generatedCount = 0;
    std::optional<QString> m_generation = QStringLiteral("2025-03");
    std::optional<qint64> m_announced;
    int m_pageSize = 100;
    core::Json m_status;
    std::function<void(core::Json&)> m_pageEditor;
};

} // namespace bv::players::fide::testing
