/*
 * Gives the view the offers as a flat list, replaced as a whole by a model reset.
 */
#include "screens/common/federation_options_model.h"

#include "screens/common/federation_rules.h"

namespace bv::screens {

void FederationOptionsModel::setOptions(QList<core::FederationInfo> options)
{
    // An equal set skips the reset, which would cost the view its selection.
    if (options == m_options) {
        return;
    }
    beginResetModel();
    m_options = std::move(options);
    endResetModel();
}

int FederationOptionsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_options.size());
}

QVariant FederationOptionsModel::data(const QModelIndex& index, int role) const
{
    // Rejects an index that is out of range or of another model before it is used on the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const core::FederationInfo& info = m_options[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return federationLabel(info, {});
    case CodeRole:
        return info.code;
    case CountryRole:
        return info.countryName;
    default:
        return {};
    }
}

} // namespace bv::screens
