/*
 * Checks the shipped notices, their reading on request and their registration. The first test
 * walks a sequence beside the component list and compares each notice with its file in the real
 * assets folder; the second uses a temporary folder that lacks the second file. The registry is
 * one object for the whole program, so the last test needs it free of other producers.
 */
#include "app/licence_notices.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace bv::app {
namespace {

// Reads the file without LicenceNoticeSequence, so the expected text does not come from the code
// being tested.
QString fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(LicenceNotices, theBuildShipsANoticeForEveryComponentItLists)
{
    const QList<LicenceComponent> components = shippedLicenceComponents();
    QStringList names;
    for (const auto& component : components) {
        names.append(component.name);
    }
    // Stops the test before first(), the index 1 and last() are used on a list too short for them.
    ASSERT_GE(names.size(), 3);
    EXPECT_EQ(names.first(), QStringLiteral("Qt"));
    EXPECT_EQ(names[1], QStringLiteral("GMP"));
    EXPECT_EQ(names.last(), QStringLiteral("nlohmann-json"));
    // The shipped fonts, icons and flags carry their own notices.
    for (const char* asset : {"Geist", "Manrope", "Newsreader", "Material-Symbols", "flag-icons"}) {
        EXPECT_TRUE(names.contains(QLatin1String(asset))) << asset;
    }

    LicenceNoticeSequence sequence(QStringLiteral(BV_ASSETS_DIR), components);
    for (const auto& component : components) {
        const auto notice = sequence.next();
        ASSERT_TRUE(notice.has_value()) << component.name.toStdString();
        EXPECT_EQ(notice->components, QStringList{component.name});
        EXPECT_EQ(notice->text, fileText(QDir(QStringLiteral(BV_ASSETS_DIR)).filePath(component.file)));
        EXPECT_TRUE(notice->text.contains(QStringLiteral("Copyright"))) << component.name.toStdString();
    }
    EXPECT_FALSE(sequence.next().has_value());
}

TEST(LicenceNotices, eachFileIsReadOnlyWhenItsEntryIsAskedFor)
{
    QTemporaryDir assets;
    ASSERT_TRUE(QDir(assets.path()).mkpath(QStringLiteral("licenses")));
    {
        QFile file(assets.filePath(QStringLiteral("licenses/First.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes c2 a9 are the UTF-8 form of U+00A9, so the text below matches only if the file
        // is decoded as UTF-8.
        file.write("First notice \xc2\xa9 2024\n");
    }
    LicenceNoticeSequence sequence(assets.path(),
                                   {{QStringLiteral("First"), QStringLiteral("licenses/First.txt")},
                                    {QStringLiteral("Second"), QStringLiteral("licenses/Second.txt")}});
    // The second file is missing; a consumer that stops after the first never notices.
    const auto first = sequence.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->text, QStringLiteral("First notice \u00a9 2024\n"));
    EXPECT_THROW(sequence.next(), core::LoadError);
}

TEST(LicenceNotices, theRegistryHoldsOneProducerOfTheShippedNotices)
{
    registerLicenceNotices(QStringLiteral(BV_ASSETS_DIR));
    // The second call must add nothing, or the page would list each component twice.
    registerLicenceNotices(QStringLiteral(BV_ASSETS_DIR));
    ASSERT_EQ(LicenceRegistry::instance().producers().size(), 1);
    LicenceNoticeSequence sequence = LicenceRegistry::instance().producers().first()();
    const auto first = sequence.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->components, QStringList{QStringLiteral("Qt")});
}

} // namespace
} // namespace bv::app
