// The stand-in's kept state as JSON, so that a test service started again over the same folder
// answers as it did before: the same accounts, tokens, records, publications and invoices.

#include "store/testing/fake_service.h"

#include <stdexcept>

namespace bv::store::testing {

using core::Json;

namespace {

// Throws when the value is not text, which is how restoreState notices a damaged state.
QString text(const Json& value)
{
    return QString::fromStdString(value.get<std::string>());
}

std::string text(const QString& value)
{
    return value.toStdString();
}

// The overloads of textMap, flagMap and list come in pairs, told apart by argument: one writes a
// member as JSON, the other reads it back. A change to one needs the same change to the other.
Json textMap(const QHash<QString, QString>& map)
{
    Json object = Json::object();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        object[text(it.key())] = text(it.value());
    }
    return object;
}

QHash<QString, QString> textMap(const Json& object)
{
    QHash<QString, QString> map;
    for (const auto& [key, value] : object.items()) {
        map.insert(QString::fromStdString(key), text(value));
    }
    return map;
}

Json flagMap(const QHash<QString, bool>& map)
{
    Json object = Json::object();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        object[text(it.key())] = it.value();
    }
    return object;
}

// A value that is not a boolean throws; it is not converted.
QHash<QString, bool> flagMap(const Json& object)
{
    QHash<QString, bool> map;
    for (const auto& [key, value] : object.items()) {
        map.insert(QString::fromStdString(key), value.get<bool>());
    }
    return map;
}

Json list(const QList<Json>& items)
{
    Json array = Json::array();
    for (const Json& item : items) {
        array.push_back(item);
    }
    return array;
}

QList<Json> list(const Json& array)
{
    // Checked explicitly because a JSON object can be looped over as well, and its values would
    // pass for list items.
    if (!array.is_array()) {
        throw std::invalid_argument("not a list");
    }
    QList<Json> items;
    for (const Json& item : array) {
        items.append(item);
    }
    return items;
}

} // namespace

// Each key written here is read by restoreState with at(), so a new piece of state has to be added
// in both methods, and a state saved before that lacks the key and is refused. m_invoiceTime and
// m_publicationTime are not included; a restore leaves them as they are.
Json FakeService::savedState() const
{
    Json state = Json::object();
    state["passwords"] = textMap(m_passwords);
    state["tokens"] = textMap(m_tokens);
    state["admins"] = flagMap(m_admins);
    state["tokenAdmins"] = flagMap(m_tokenAdmins);
    Json providers = Json::object();
    for (auto it = m_providers.constBegin(); it != m_providers.constEnd(); ++it) {
        Json names = Json::array();
        for (const QString& name : it.value()) {
            names.push_back(text(name));
        }
        providers[text(it.key())] = names;
    }
    state["providers"] = providers;
    state["feedback"] = list(m_feedback);
    Json profiles = Json::object();
    for (auto it = m_profiles.constBegin(); it != m_profiles.constEnd(); ++it) {
        // The pair holds the display name first and the city second; restoreState builds it in the
        // same order.
        profiles[text(it.key())] = Json{{"displayName", text(it.value().first)}, {"city", text(it.value().second)}};
    }
    state["profiles"] = profiles;
    Json billing = Json::object();
    for (auto it = m_billing.constBegin(); it != m_billing.constEnd(); ++it) {
        billing[text(it.key())] = it.value();
    }
    state["billing"] = billing;
    state["invoices"] = list(m_invoices);
    // The last number given in each series. With INV at 7, the next invoice after a restore is
    // INV-0008; without this the numbering would start again at 1 beside the restored invoices.
    Json numbers = Json::object();
    for (auto it = m_invoiceNumbers.constBegin(); it != m_invoiceNumbers.constEnd(); ++it) {
        numbers[text(it.key())] = it.value();
    }
    state["invoiceNumbers"] = numbers;
    // The stored answers are kept as text, not as nested JSON, so a repeated upload gets the same
    // bytes after a restore as before it.
    Json operations = Json::object();
    for (auto it = m_operations.constBegin(); it != m_operations.constEnd(); ++it) {
        operations[text(it.key())] = it.value().toStdString();
    }
    state["operations"] = operations;
    // Three levels: collection, record id, record. Deleted records are written too, so their
    // versions go on counting after a restore and an upload against an older version is still
    // refused.
    Json records = Json::object();
    for (const auto& [collection, items] : m_records) {
        Json byId = Json::object();
        for (const auto& [id, record] : items) {
            byId[text(id)] =
                Json{{"version", record.version}, {"document", record.document}, {"deleted", record.deleted}};
        }
        records[text(collection)] = byId;
    }
    state["records"] = records;
    Json publications = Json::object();
    for (const auto& [id, page] : m_publications) {
        publications[text(id)] = Json{{"sourceVersion", page.sourceVersion},
                                      {"format", page.format},
                                      {"updatedAt", text(page.updatedAt)},
                                      {"view", page.view}};
    }
    state["publications"] = publications;
    state["counter"] = m_counter;
    return state;
}

// Replaces the whole state and does not merge: accounts, records or invoices missing from the
// given state are gone afterwards. A missing key or a value of the wrong type throws, and the
// caller has to handle that.
void FakeService::restoreState(const Json& state)
{
    // Read into locals first: a state that cannot be read leaves the service as it was.
    const QHash<QString, QString> passwords = textMap(state.at("passwords"));
    const QHash<QString, QString> tokens = textMap(state.at("tokens"));
    const QHash<QString, bool> admins = flagMap(state.at("admins"));
    const QHash<QString, bool> tokenAdmins = flagMap(state.at("tokenAdmins"));
    QHash<QString, QStringList> providers;
    for (const auto& [email, names] : state.at("providers").items()) {
        // Inside this loop the name list means this local, not the helper function used for
        // feedback and invoices below.
        QStringList list;
        for (const Json& name : names) {
            list.append(text(name));
        }
        providers.insert(QString::fromStdString(email), list);
    }
    const QList<Json> feedback = list(state.at("feedback"));
    QHash<QString, std::pair<QString, QString>> profiles;
    for (const auto& [email, profile] : state.at("profiles").items()) {
        profiles.insert(QString::fromStdString(email), {text(profile.at("displayName")), text(profile.at("city"))});
    }
    QHash<QString, Json> billing;
    for (const auto& [email, details] : state.at("billing").items()) {
        billing.insert(QString::fromStdString(email), details);
    }
    const QList<Json> invoices = list(state.at("invoices"));
    QHash<QString, int> numbers;
    for (const auto& [series, number] : state.at("invoiceNumbers").items()) {
        numbers.insert(QString::fromStdString(series), number.get<int>());
    }
    QHash<QString, QByteArray> operations;
    for (const auto& [id, answer] : state.at("operations").items()) {
        operations.insert(QString::fromStdString(id), QByteArray::fromStdString(answer.get<std::string>()));
    }
    // Built with the same nested map types as savedState walks through, so the finished maps can
    // be moved into the members at the end.
    std::map<QString, std::map<QString, Record>> records;
    for (const auto& [collection, items] : state.at("records").items()) {
        // Taken before the inner loop, so a collection without records is restored as well.
        auto& byId = records[QString::fromStdString(collection)];
        for (const auto& [id, record] : items.items()) {
            // The values are given by position: version, document, deleted. Reordering the fields
            // of Record would need a change here.
            byId[QString::fromStdString(id)] =
                Record{record.at("version").get<qint64>(), record.at("document"), record.at("deleted").get<bool>()};
        }
    }
    std::map<QString, Publication> publications;
    for (const auto& [id, page] : state.at("publications").items()) {
        // Also filled by position: source version, format, time, view.
        publications[QString::fromStdString(id)] = Publication{page.at("sourceVersion").get<qint64>(),
                                                               page.at("format").get<qint64>(),
                                                               text(page.at("updatedAt")),
                                                               page.at("view")};
    }
    // The last value read from the JSON. Any further one belongs above the assignments, or a
    // failure would leave the members half replaced.
    const int counter = state.at("counter").get<int>();

    m_passwords = passwords;
    m_tokens = tokens;
    m_admins = admins;
    m_tokenAdmins = tokenAdmins;
    m_providers = providers;
    m_feedback = feedback;
    m_profiles = profiles;
    m_billing = billing;
    m_invoices = invoices;
    m_invoiceNumbers = numbers;
    m_operations = operations;
    // The standard maps are moved to avoid copying each record and view. The Qt containers above
    // share their data when assigned, so plain assignment is cheap for them and they can be const.
    m_records = std::move(records);
    m_publications = std::move(publications);
    m_counter = counter;
}

} // namespace bv::store::testing
