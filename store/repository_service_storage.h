#pragma once

#include "store/service_storage.h"

namespace bv::store {

class WorkspaceRepository;

// The workspace database as the session and the synchronization reach it: each transaction is one
// transaction of the document database, the versioned write is the repository's, and downloaded
// documents are checked by the repository's document check.
class RepositoryServiceStorage final : public ServiceStorage
{
public:
    explicit RepositoryServiceStorage(WorkspaceRepository& repository);

    QFuture<void> transact(std::function<void(ServiceTransaction&)> step) override;

private:
    WorkspaceRepository& m_repository;
};

} // namespace bv::store
