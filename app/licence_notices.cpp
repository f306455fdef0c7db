/*
 * Supplies the licence texts of the shipped components to a process-wide registry. Registration
 * stores only a producer; a text is read from the assets folder when next() reaches its component.
 */
#include "app/licence_notices.h"

#include "core/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace bv::app {

QList<LicenceComponent> shippedLicenceComponents()
{
    QList<LicenceComponent> components;
    // BV_LICENCE_COMPONENTS is the build's list of what it ships, separated by commas.
    for (const QString& name : QStringLiteral(BV_LICENCE_COMPONENTS).split(u',', Qt::SkipEmptyParts)) {
        components.append({name, QStringLiteral("licenses/") + name + QStringLiteral(".txt")});
    }
    return components;
}

LicenceNoticeSequence::LicenceNoticeSequence(QString assetsFolder, QList<LicenceComponent> components)
    : m_assetsFolder(std::move(assetsFolder))
    , m_components(std::move(components))
{
}

std::optional<LicenceNotice> LicenceNoticeSequence::next()
{
    if (m_next >= m_components.size()) {
        return std::nullopt;
    }
    // The position advances before the file is opened, so after a LoadError another call goes on
    // with the following component.
    const LicenceComponent& component = m_components[m_next++];
    QFile file(QDir(m_assetsFolder).filePath(component.file));
    if (!file.open(QIODevice::ReadOnly)) {
        throw core::LoadError(
            QStringLiteral("Cannot read the licence notice of %1: %2").arg(component.name, file.errorString()));
    }
    return LicenceNotice{{component.name}, QString::fromUtf8(file.readAll())};
}

LicenceRegistry& LicenceRegistry::instance()
{
    static LicenceRegistry registry;
    return registry;
}

QString applicationAssetsFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets"));
}

void registerLicenceNotices(const QString& assetsFolder)
{
    // Once per run, however often the start-up runs (tests run it many times).
    static bool registered = false;
    // Only the first call counts; a later one with another assets folder changes nothing.
    if (registered) {
        return;
    }
    registered = true;
    // The folder is copied into the producer, and each run of it returns a new sequence that
    // starts at the first component.
    LicenceRegistry::instance().addProducer(
        [assetsFolder] { return LicenceNoticeSequence(assetsFolder, shippedLicenceComponents()); });
}

} // namespace bv::app
