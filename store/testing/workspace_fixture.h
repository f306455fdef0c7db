#pragma once

#include "core/tournament.h"
#include "platform/memory_secure_store.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/workspace_controller.h"
#include "store/workspace_repository.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace bv::store::testing {

// A workspace database in a temporary folder, its repository and, on first use, the controller
// over it, whose notifications are counted.
class WorkspaceFixture : public ::testing::Test
{
protected:
    WorkspaceFixture()
        : m_db(DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
    }

    WorkspaceController& controller()
    {
        if (!m_controller) {
            m_controller = std::make_unique<WorkspaceController>(
                m_repository, m_secureStore, QStringLiteral("https://service.example"));
            QObject::connect(m_controller.get(), &WorkspaceController::changed, [this] { ++m_notifications; });
        }
        return *m_controller;
    }

    void load() { ASSERT_EQ(outcome(controller().loadState()), QStringLiteral("<ok>")); }

    // Saved the way the application saves tournaments, with every check.
    void store(core::Tournament t)
    {
        QList<core::Tournament> batch{std::move(t)};
        m_repository.saveTournaments(batch);
    }

    // The database file as it stands, to show that a refused change wrote nothing.
    QByteArray fileBytes() const
    {
        QFile file(m_db->path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    std::unique_ptr<DocumentDb> m_db;
    WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    std::unique_ptr<WorkspaceController> m_controller;
    int m_notifications = 0;
};

} // namespace bv::store::testing
