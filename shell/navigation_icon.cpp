#include "shell/navigation_icon.h"

#include "shell/theme/workspace_theme.h"

#include <QIconEngine>
#include <QPainter>

namespace bv::shell {
namespace {

// Paints the outlined or the filled icon, whichever the appearance of the moment asks for, so a
// change of the icons option reaches the navigation without building it again.
class NavigationIconEngine final : public QIconEngine
{
public:
    NavigationIconEngine(QIcon outlined, QIcon solid)
        : m_outlined(std::move(outlined))
        , m_solid(std::move(solid))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        shown().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return shown().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return shown().actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new NavigationIconEngine(m_outlined, m_solid); }
    QString key() const override { return QStringLiteral("bv-navigation"); }

private:
    const QIcon& shown() const { return theme::metricsOf().solidIcons && !m_solid.isNull() ? m_solid : m_outlined; }

    QIcon m_outlined;
    QIcon m_solid;
};

} // namespace

QIcon navigationIcon(const QIcon& outlined, const QIcon& solid)
{
    if (outlined.isNull() || solid.isNull()) {
        return outlined;
    }
    return QIcon(new NavigationIconEngine(outlined, solid));
}

} // namespace bv::shell
