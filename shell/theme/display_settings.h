#pragma once

// The two display settings every breakpoint and animation reads: the text scale and reduce
// motion. Environment overrides for tests and hand runs: BREVANTO_TEXT_SCALE (a factor, e.g.
// "1.5") and BREVANTO_REDUCE_MOTION ("1" or "0"). Without an override, reduce motion follows the
// desktop (the portal's GNOME "enable-animations" key, read once) and the text scale is 1.

#include <QObject>

namespace bv::theme {

class DisplaySettings final : public QObject
{
    Q_OBJECT

public:
    // The one instance of the run, read from the environment and the desktop when first asked.
    static DisplaySettings& instance();

    qreal textScale() const { return m_textScale; }
    bool reduceMotion() const { return m_reduceMotion; }
    // A scaled length: the text scale applied to it.
    qreal scaled(qreal size) const { return size * m_textScale; }

    // Clamped to 0.5-3. Emits changed() when the value moves.
    void setTextScale(qreal scale);
    void setReduceMotion(bool reduce);

signals:
    void changed();

private:
    DisplaySettings();

    qreal m_textScale = 1;
    bool m_reduceMotion = false;
};

// Short forms of the instance's values.
inline qreal textScale()
{
    return DisplaySettings::instance().textScale();
}
inline bool reduceMotion()
{
    return DisplaySettings::instance().reduceMotion();
}

} // namespace bv::theme
