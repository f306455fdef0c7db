#include "shell/kit/accessibility.h"

#include <QAccessibleWidget>

namespace bv::kit {
namespace {

// A label read out as a heading, with its text as its name.
class HeadingAccessible final : public QAccessibleWidget
{
public:
    explicit HeadingAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? static_cast<const QLabel*>(widget())->text() : name;
        }
        return QAccessibleWidget::text(type);
    }
};

// Asked with the most derived class name first, so that the label's own class wins over QLabel's
// standard interface.
QAccessibleInterface* headingFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(HeadingLabel::staticMetaObject.className())) {
        if (auto* label = qobject_cast<HeadingLabel*>(object)) {
            return new HeadingAccessible(label);
        }
    }
    return nullptr;
}

} // namespace

HeadingLabel::HeadingLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // After the factory: a change of the text's form may already ask for this label's accessible
    // interface, which would then stay a plain one.
    setTextFormat(Qt::PlainText);
}

} // namespace bv::kit
