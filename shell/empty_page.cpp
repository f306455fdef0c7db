#include "shell/empty_page.h"

#include "shell/kit/notes.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bv::shell {

QString EmptyPage::keyFor(const QString& name)
{
    QString key = name;
    key.remove(u' ');
    return QStringLiteral("emptyPage-") + key;
}

EmptyPage::EmptyPage(const QString& name, const QString& sentence, const QString& icon, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(keyFor(name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 48, 28, 48);
    auto* text = new QLabel(sentence);
    text->setTextFormat(Qt::PlainText);
    text->setObjectName(QStringLiteral("emptyPageText"));
    text->setAlignment(Qt::AlignCenter);
    // One line: the empty state centres its action at its own width, which a wrapping label lacks.
    text->setWordWrap(false);
    text->setForegroundRole(QPalette::PlaceholderText);
    column->addStretch(1);
    column->addWidget(new kit::EmptyState(icon, name, text, this));
    column->addStretch(2);
}

} // namespace bv::shell
