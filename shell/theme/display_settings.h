#pragma once

// The two display settings every breakpoint and animation reads: the text scale and reduce
// motion. Both are settings of ours, stored in the workspace's "settings" store under
// "textScale" (a number, 0.5-3) and "reduceMotion" (true or false) once a repository is attached.
// Motion is also reduced when the desktop asks for it (the portal's GNOME "enable-animations"
// key, read at start and followed while the program runs). Environment overrides for tests and
// hand runs win over both: BREVANTO_TEXT_SCALE (a factor, e.g. "1.5") and BREVANTO_REDUCE_MOTION
// ("1" or "0").

#include <QFont>
#include <QObject>

#include <optional>

namespace bv::store {
class WorkspaceRepository;
}

namespace bv::theme {

class DisplaySettings final : public QObject
{
    Q_OBJECT

public:
    // The one instance of the run, read from the environment and the desktop when first asked.
    static DisplaySettings& instance();

    // The values in effect: the override, else the stored setting (reduce motion: the stored
    // setting or the desktop's wish), else 1 and off.
    qreal textScale() const;
    bool reduceMotion() const;
    // A scaled length: the text scale applied to it.
    qreal scaled(qreal size) const { return size * textScale(); }

    // The settings as the organizer chose them, whatever the overrides say.
    qreal storedTextScale() const { return m_textScale; }
    bool storedReduceMotion() const { return m_reduceMotion; }

    // Reads both settings from the repository and stores every later change there; none detaches
    // (the values stay). A stored value of the wrong type or out of range is ignored. The
    // repository must outlive the attachment.
    void attach(store::WorkspaceRepository* repository);

    // Sets and, when a repository is attached, stores the setting; the scale is clamped to 0.5-3.
    // Emits changed() when the value in effect moves. Throws the repository's error when the
    // write fails, and then nothing changes.
    void setTextScale(qreal scale);
    void setReduceMotion(bool reduce);

    // Test seam: replaces the environment overrides (none: no override).
    void setOverrides(std::optional<qreal> textScale, std::optional<bool> reduceMotion);
    // Test seam and desktop notifications: whether the desktop asks to reduce motion.
    void setDesktopReducesMotion(std::optional<bool> reduce);

signals:
    void changed();

private:
    DisplaySettings();
    // Runs the change and emits changed() when the values in effect moved.
    template <typename Change>
    void update(Change change);

    qreal m_textScale = 1;
    bool m_reduceMotion = false;
    std::optional<qreal> m_scaleOverride;
    std::optional<bool> m_motionOverride;
    std::optional<bool> m_desktopReduces;
    store::WorkspaceRepository* m_repository = nullptr;
};

// Short forms of the instance's values.
inline qreal textScale()
{
    return DisplaySettings::instance().textScale();
}
// base at a size given in pixels of unscaled text, at the current text scale: the texts that a
// layout gives fixed sizes (headings, captions, labels) grow with the organizer's text size too.
QFont scaledFont(QFont base, qreal pixels);
inline bool reduceMotion()
{
    return DisplaySettings::instance().reduceMotion();
}

} // namespace bv::theme
