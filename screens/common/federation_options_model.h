#pragma once

// The federations the federation picker offers, as list rows: each shows the federation's label
// "<country> (<code>)" and gives its code, country name and flag code through its roles.

#include "core/federations.h"

#include <QAbstractListModel>
#include <QList>

namespace bv::screens {

class FederationOptionsModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        CodeRole = Qt::UserRole + 1,
        CountryRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // A new set of offers (the typed text changed).
    void setOptions(QList<core::FederationInfo> options);
    const QList<core::FederationInfo>& options() const { return m_options; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<core::FederationInfo> m_options;
};

} // namespace bv::screens
