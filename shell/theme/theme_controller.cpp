/*
 * Keeps the application's look in step with the workspace. Notifications from the workspace
 * controller, changes of the display settings and a new reading of the desktop preference end in
 * refresh(), which rebuilds the two themes if the appearance differs, picks one and calls
 * install() when something shown has changed. install() applies it, fades the window if it may and
 * emits themeChanged.
 */
#include "shell/theme/theme_controller.h"

#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "store/workspace_controller.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>

namespace bv::theme {
namespace {

// Lays the picture of the old look over the window and fades it out, so the new theme appears
// to blend in over 200 ms.
void crossFade(QWidget& window, const QPixmap& before)
{
    // The label belongs to the window, and the effect and animation to the label, so deleting the
    // label at the end of the fade removes all three.
    auto* cover = new QLabel(&window);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setPixmap(before);
    cover->setGeometry(window.rect());
    auto* opacity = new QGraphicsOpacityEffect(cover);
    cover->setGraphicsEffect(opacity);
    cover->show();
    cover->raise();
    auto* fade = new QPropertyAnimation(opacity, "opacity", cover);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, cover, &QObject::deleteLater);
    fade->start();
}

} // namespace

Brightness brightnessFor(store::ThemeMode mode, bool desktopPrefersDark)
{
    switch (mode) {
    case store::ThemeMode::light:
        return Brightness::light;
    case store::ThemeMode::dark:
        return Brightness::dark;
    case store::ThemeMode::system:
        break;
    }
    return desktopPrefersDark ? Brightness::dark : Brightness::light;
}

ThemeController::ThemeController(store::WorkspaceController& controller,
                                 std::function<bool()> prefersDark,
                                 QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_prefersDark(std::move(prefersDark))
{
    DisplaySettings::instance().attach(&m_controller.repository());
    connect(&m_controller, &store::WorkspaceController::changed, this, &ThemeController::refresh);
    // Clearing m_installed gets past the early return of refresh() and also makes install() skip
    // the fade.
    connect(&DisplaySettings::instance(), &DisplaySettings::changed, this, [this] {
        // Text scale changes the fonts: install the same theme again.
        m_installed = false;
        refresh();
    });
    refresh();
}

ThemeController::~ThemeController()
{
    // Takes back the repository pointer handed over in the constructor, so the settings singleton
    // does not keep it beyond this object.
    DisplaySettings::instance().attach(nullptr);
}

const WorkspaceTheme& ThemeController::theme() const
{
    return m_shown == Brightness::dark ? m_dark : m_light;
}

void ThemeController::refresh()
{
    const WorkspaceAppearance appearance = WorkspaceAppearance::fromJson(m_controller.appearance());
    bool rebuilt = false;
    if (!m_cached || *m_cached != appearance) {
        m_cached = appearance;
        m_light = buildWorkspaceTheme(Brightness::light, appearance);
        m_dark = buildWorkspaceTheme(Brightness::dark, appearance);
        ++m_builds;
        rebuilt = true;
    }
    // An empty m_prefersDark counts as a light desktop; calling it unchecked would throw.
    const Brightness shown = brightnessFor(m_controller.themeMode(), m_prefersDark && m_prefersDark());
    if (m_installed && !rebuilt && shown == m_shown) {
        return;
    }
    m_shown = shown;
    install(theme());
}

void ThemeController::install(const WorkspaceTheme& next)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication nothing is marked installed, so a later refresh tries again.
    if (application == nullptr) {
        return;
    }
    QPixmap before;
    const bool animate = m_installed && !reduceMotion() && m_window && m_window->isVisible();
    if (animate) {
        // Grabbed before applyTheme, as the old look is gone afterwards.
        before = m_window->grab();
    }
    applyTheme(*application, next);
    m_installed = true;
    if (animate) {
        crossFade(*m_window, before);
    }
    emit themeChanged();
}

} // namespace bv::theme
