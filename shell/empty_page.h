#pragma once

#include <QWidget>

namespace bv::shell {

// What a section or page shows while its screen is not part of the application yet: the kit's empty
// state with its name and a sentence saying so. Keyed "emptyPage-" followed by the name without blanks.
class EmptyPage final : public QWidget
{
    Q_OBJECT

public:
    EmptyPage(const QString& name,
              const QString& sentence,
              const QString& icon = QStringLiteral("description"),
              QWidget* parent = nullptr);

    static QString keyFor(const QString& name);
};

} // namespace bv::shell
