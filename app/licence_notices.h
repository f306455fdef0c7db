#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace bv::app {

// One entry of the licences page: the components a notice covers and the notice's whole text.
struct LicenceNotice
{
    QStringList components;
    QString text;
};

// A third-party component the build ships and its notice file, relative to the assets folder.
struct LicenceComponent
{
    QString name;
    QString file;
};

// The components whose notices the build ships, in the order the licences page lists them; the
// build decides the list from what it links and copies the matching notice files into
// "assets/licenses/".
QList<LicenceComponent> shippedLicenceComponents();

// The notices of a list of components, read one by one as they are asked for: nothing is read
// before the first request, and a consumer that stops asking reads no further file.
class LicenceNoticeSequence final
{
public:
    LicenceNoticeSequence(QString assetsFolder, QList<LicenceComponent> components);

    // The next notice, its file read as UTF-8 now; none after the last. Throws LoadError when the
    // file cannot be read.
    std::optional<LicenceNotice> next();

private:
    QString m_assetsFolder;
    QList<LicenceComponent> m_components;
    qsizetype m_next = 0;
};

// Where the licences page finds its notices: producers registered at start-up, each asked for a
// fresh sequence whenever the page is shown.
class LicenceRegistry final
{
public:
    using Producer = std::function<LicenceNoticeSequence()>;

    static LicenceRegistry& instance();

    void addProducer(Producer producer) { m_producers.append(std::move(producer)); }
    const QList<Producer>& producers() const { return m_producers; }
    // Test seam.
    void clear() { m_producers.clear(); }

private:
    QList<Producer> m_producers;
};

// The application's assets: "data/assets" beside the program.
QString applicationAssetsFolder();

// Registers, once per run, the one producer of the shipped notices, reading from the assets folder.
// Reads nothing.
void registerLicenceNotices(const QString& assetsFolder);

} // namespace bv::app
