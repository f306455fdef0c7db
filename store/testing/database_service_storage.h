#pragma once

#include "store/document_db.h"
#include "store/repository_service_storage.h"
#include "store/workspace_repository.h"

#include <QTemporaryDir>

#include <memory>

namespace bv::store::testing {

// Test seam: the real workspace database file in a temporary folder, reached through the
// repository's adapter as the application reaches it, with direct access for arranging and checking
// a test (the same helpers as MemoryServiceStorage).
class DatabaseServiceStorage final : public ServiceStorage
{
public:
    DatabaseServiceStorage();

    QFuture<void> transact(std::function<void(ServiceTransaction&)> step) override;

    std::optional<core::Json> get(const QString& store, const QString& key) const;
    void set(const QString& store, const QString& key, const core::Json& value);
    std::vector<std::pair<qint64, core::Json>> outbox() const;
    std::size_t size(const QString& store) const;
    void queueWrite(const QString& kind, const QString& id, const core::Json& document, bool deleted = false);
    // Closes the file and opens it again, as the next start of the application does.
    void reopen();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<DocumentDb> m_db;
    std::unique_ptr<WorkspaceRepository> m_repository;
    std::unique_ptr<RepositoryServiceStorage> m_storage;
};

} // namespace bv::store::testing
