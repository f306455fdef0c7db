/*
 * Lets tests pair a stored workspace without an engine library and decide when the engine answers.
 * FoldEngine hands its pairs from the input step to the pairing step through a member, not through
 * the text, so the input step must run first. PairingFixture joins such an engine to the workspace
 * and reads tournaments back from the database, so a test can check what was really stored.
 */
#pragma once

#include "core/tournament.h"
#include "pairing/next_round.h"
#include "pairing/testing/small_tournaments.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/workspace_fixture.h"
#include "store/workspace_repository.h"

#include <QPromise>

#include <memory>
#include <optional>

namespace bv::pairing::testing {

// Test seam: an engine that pairs the players present in number order, neighbours together (1-2,
// 3-4, ...), the last of an odd field getting the bye. While held, its replies wait for release().
class FoldEngine
{
public:
    SwissEngine engine()
    {
        // Both callables capture this, so the FoldEngine must outlive the SwissEngine and any
        // pairing made from it.
        return SwissEngine{[this](const core::Tournament& t) {
                               m_pairs = foldedPairs(t);
                               return QStringLiteral("engine input");
                           },
                           [this](const QString&) {
                               ++m_calls;
                               if (!m_held) {
                                   return QtFuture::makeReadyFuture(m_pairs);
                               }
                               m_waiting = std::make_shared<QPromise<EnginePairs>>();
                               m_waiting->start();
                               // One reply can wait at a time; its pairs are copied because the
                               // next input step overwrites m_pairs.
                               m_waitingPairs = m_pairs;
                               return m_waiting->future();
                           }};
    }
    // The controller's individual pairing over this engine.
    std::function<QFuture<core::Round>(core::Tournament&)> pairing()
    {
        return [this](core::Tournament& t) {
            return pairNextRound(t, engine());
        };
    }

    void hold() { m_held = true; }
    void release()
    {
        // Cleared first, so that a pairing started by a continuation of the finished reply is
        // answered at once and does not set the promise that is reset below.
        m_held = false;
        if (m_waiting) {
            m_waiting->addResult(m_waitingPairs);
            m_waiting->finish();
            m_waiting.reset();
        }
    }
    bool isWaiting() const { return m_waiting != nullptr; }
    int calls() const { return m_calls; }

    static EnginePairs foldedPairs(const core::Tournament& t)
    {
        const qint64 round = t.rounds.size() + 1;
        QList<qint64> present;
        for (const auto& player : t.players) {
            if (player.active && !player.byes.contains(round)) {
                present.append(player.number);
            }
        }
        std::sort(present.begin(), present.end());
        EnginePairs pairs;
        // With 1, 2, 4, 5 and 7 present this gives 1-2 and 4-5, and 7 is left for the bye; an
        // empty field gives no pairs.
        for (qsizetype i = 0; i + 1 < present.size(); i += 2) {
            pairs.append({present.at(i), present.at(i + 1)});
        }
        if (present.size() % 2 == 1) {
            pairs.append({present.last(), 0});
        }
        return pairs;
    }

private:
    bool m_held = false;
    int m_calls = 0;
    EnginePairs m_pairs;
    EnginePairs m_waitingPairs;
    std::shared_ptr<QPromise<EnginePairs>> m_waiting;
};

// A workspace with its controller, for the pairing operations that run through it.
class PairingFixture : public store::testing::WorkspaceFixture
{
protected:
    // Stores the tournament with every check, reloads and selects it.
    void storeAndSelect(const core::Tournament& t)
    {
        store(t);
        load();
        controller().selectTournament(t.id);
    }
    std::optional<core::Tournament> stored(const QString& id) const
    {
        return m_db->transaction([&](store::Transaction& t) { return m_repository.readTournament(t, id); });
    }
    void addConflict(const QString& id)
    {
        m_db->transaction([&](store::Transaction& t) {
            t.put(store::stores::Conflicts, store::RecordKey(id), core::Json::object());
        });
    }
    // Needs at least one audit entry; the reference is valid no longer than t.
    const core::Json& lastEntry(const core::Tournament& t) const { return t.audit.back(); }
    static QString text(const core::Json& entry, const char* key)
    {
        // A key the entry lacks gives an empty text.
        return core::toQString(entry.value(key, std::string()));
    }

    FoldEngine m_engine;
};

} // namespace bv::pairing::testing
