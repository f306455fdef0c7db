#include "shell/empty_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace bv::shell {

QString EmptyPage::keyFor(const QString& name)
{
    QString key = name;
    key.remove(u' ');
    return QStringLiteral("emptyPage-") + key;
}

EmptyPage::EmptyPage(const QString& name, const QString& sentence, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(keyFor(name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 48, 28, 48);
    column->addStretch(1);
    auto* mark = new QLabel(QString::fromUtf16(u"◇"), this);
    mark->setAlignment(Qt::AlignCenter);
    QFont markFont = mark->font();
    markFont.setPixelSize(40);
    mark->setFont(markFont);
    mark->setForegroundRole(QPalette::PlaceholderText);
    auto* title = new QLabel(name, this);
    title->setObjectName(QStringLiteral("emptyPageTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto* text = new QLabel(sentence, this);
    text->setObjectName(QStringLiteral("emptyPageText"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(mark);
    column->addSpacing(8);
    column->addWidget(title);
    column->addSpacing(6);
    column->addWidget(text);
    column->addStretch(2);
}

} // namespace bv::shell
