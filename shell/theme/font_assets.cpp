/*
 * Loads the bundled fonts into Qt's application font database and remembers, in two function-local
 * statics, the files already tried and the families gained. Repeated calls thus add new files and
 * return the same growing list.
 */
#include "shell/theme/font_assets.h"

#include <QDir>
#include <QFontDatabase>
#include <QSet>

namespace bv::theme {

QStringList registerFontAssets(const QString& assetsFolder)
{
    static QSet<QString> registeredFiles;
    static QStringList families;
    const QDir folder(QDir(assetsFolder).filePath(QStringLiteral("fonts")));
    for (const QString& name : folder.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        const QString path = folder.filePath(name);
        if (registeredFiles.contains(path)) {
            continue;
        }
        registeredFiles.insert(path);
        // A file Qt rejects gives -1, which yields no families; its path stays recorded, so it is
        // not tried again.
        const int id = QFontDatabase::addApplicationFont(path);
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(family)) {
                families.append(family);
            }
        }
    }
    return families;
}

QStringList shippedFontFamilies()
{
    return {QStringLiteral("Geist"), QStringLiteral("Manrope"), QStringLiteral("Newsreader")};
}

} // namespace bv::theme
