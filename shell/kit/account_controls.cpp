/*
 * Builds the account widgets from labels, layouts and painted shapes, and keeps their look in step
 * with the theme. The three controls set up their children once in the constructor and end by
 * applying fonts and colours; changeEvent() applies these again on a theme change, so a font or
 * colour set only in a constructor would go stale. The avatar and the tinted box of the profile
 * header read the theme while painting instead. The profile header also moves its status note
 * between two layouts as the width or the text scale changes.
 */
#include "shell/kit/account_controls.h"

#include "shell/kit/accessibility.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/plain_text.h"
#include "shell/kit/surfaces.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

namespace {

// The 52 px avatar: the initials (not scaled with the text) or a person icon on the primary colour.
class ProfileAvatar final : public QWidget
{
public:
    explicit ProfileAvatar(QString initials)
        : m_initials(std::move(initials))
    {
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const theme::WorkspaceTheme& t = themeOf();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(t.scheme.primary);
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        if (m_initials.isEmpty()) {
            // The 28 px icon is centred in the 52 px square: (52 - 28) / 2 = 12 px on each side.
            paintIcon(p, QRectF(12, 12, 28, 28), QStringLiteral("person"), t.scheme.onPrimary);
            return;
        }
        QFont font = t.font(theme::TextRole::titleLarge);
        // Replaces the size that t.font() gave with the style's own, because the square stays 52
        // px and larger letters could outgrow it.
        font.setPixelSize(qRound(t.textStyle(theme::TextRole::titleLarge).size));
        p.setFont(font);
        p.setPen(t.scheme.onPrimary);
        p.drawText(rect(), Qt::AlignCenter, m_initials);
    }

private:
    QString m_initials;
};

} // namespace

AccountStatusNote::AccountStatusNote(const QString& text, bool positive, QWidget* parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_text(new QLabel(text))
    , m_positive(positive)
{
    setObjectName(QStringLiteral("accountStatusNote"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setFixedSize(16, 16);
    m_text->setObjectName(QStringLiteral("accountStatusText"));
    m_text->setTextFormat(Qt::PlainText);
    // The labels are created without a parent; adding them to the row, which is already installed
    // on this widget, makes the widget their owner.
    row->addWidget(m_icon);
    row->addWidget(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    restyle();
}

QString AccountStatusNote::text() const
{
    return m_text->text();
}

void AccountStatusNote::setText(const QString& text)
{
    // A repeated status returns here, so that it is not announced a second time.
    if (text == m_text->text()) {
        return;
    }
    m_text->setText(text);
    // Read out like a live region: the new text is announced.
    setAccessibleName(text);
    // Sent after the accessible name is set, so that a screen reader answering the alert finds the
    // new text.
    QAccessibleEvent event(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

QColor AccountStatusNote::color() const
{
    const theme::WorkspaceTheme& t = themeOf();
    return m_positive ? t.scheme.primary : t.scheme.onSurfaceVariant;
}

void AccountStatusNote::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void AccountStatusNote::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    const QColor ink = color();
    // The colour is drawn into the pixmap, so a theme change needs a new one; setting the text
    // colour alone would leave the icon in the old ink.
    m_icon->setPixmap(iconPixmap(m_positive ? QStringLiteral("check_circle") : QStringLiteral("info"), ink, 16));
    m_text->setFont(t.font(theme::TextRole::bodySmall));
    setTextColor(m_text, ink);
}

AccountSectionCard::AccountSectionCard(
    const QString& title, const QString& subtitle, const QString& icon, QWidget* content, QWidget* parent)
    : WindowPaddedCard(accountCardPadding, parent)
    , m_icon(new QLabel)
    , m_title(new HeadingLabel(title))
    , m_subtitle(new QLabel(subtitle))
    , m_iconName(icon)
{
    setObjectName(QStringLiteral("accountSectionCard"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(12);
    // The icon sits 2 px below the top of the title.
    m_icon->setFixedSize(22, 24);
    // The 22 px pixmap rests on the bottom of the 24 px label, which leaves the 2 px above it.
    m_icon->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    heading->addWidget(m_icon, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(4);
    m_title->setObjectName(QStringLiteral("accountSectionTitle"));
    m_title->setWordWrap(true);
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("accountSectionSubtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setTextFormat(Qt::PlainText);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    heading->addLayout(titles, 1);
    column->addLayout(heading);
    column->addSpacing(24);
    // The content may be null, which leaves just the heading and the gap below it. Otherwise the
    // layout makes the content a child of the inner widget, which owns it from then on.
    if (content != nullptr) {
        column->addWidget(content);
    }
    // A card taller than its content (beside a taller one) keeps the content at the top.
    column->addStretch(1);
    setContent(inner);
    restyle();
}

void AccountSectionCard::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    WindowPaddedCard::changeEvent(event);
}

void AccountSectionCard::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    m_icon->setPixmap(iconPixmap(m_iconName, t.scheme.primary, 22));
    m_title->setFont(t.font(theme::TextRole::titleLarge));
    setTextColor(m_title, t.colors.foreground);
    m_subtitle->setFont(t.font(theme::TextRole::bodySmall));
    setTextColor(m_subtitle, t.textStyle(theme::TextRole::bodySmall).color);
}

// m_initials is declared before m_avatar and so is set first, which the avatar's construction
// relies on. The name is trimmed before the check, so a name of spaces gets the same replacement
// as an empty one. The note is in no layout until arrange() runs at the end.
AccountProfileHeader::AccountProfileHeader(const QString& name, const QString& email, QWidget* parent)
    : QWidget(parent)
    , m_initials(accountInitials(name))
    , m_avatar(new ProfileAvatar(m_initials))
    , m_name(new QLabel(name.trimmed().isEmpty() ? QStringLiteral("Your account") : name.trimmed()))
    , m_email(new QLabel(email))
    , m_note(new AccountStatusNote(QStringLiteral("Signed in"), true))
    , m_column(new QVBoxLayout)
    , m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("accountProfileHeader"));
    // The avatar repeats the name; assistive technology reads the name once.
    m_avatar->setAccessibleName(QString());
    m_row->setContentsMargins(20, 20, 20, 20);
    m_row->setSpacing(0);
    m_row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    m_row->addSpacing(16);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_name->setObjectName(QStringLiteral("accountProfileName"));
    m_name->setWordWrap(true);
    // The name is shown literally; the label's automatic format could render a name that contains
    // markup as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_email->setObjectName(QStringLiteral("accountProfileEmail"));
    m_email->setTextFormat(Qt::PlainText);
    // With its width hint ignored, a long address is cut off instead of forcing the header wider;
    // the tooltip holds the address for that case.
    m_email->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_email->setToolTip(plainToolTip(email));
    m_column->addWidget(m_name);
    m_column->addSpacing(4);
    m_column->addWidget(m_email);
    m_row->addLayout(m_column, 1);
    restyle();
    arrange();
}

QString AccountProfileHeader::shownName() const
{
    return m_name->text();
}

void AccountProfileHeader::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border colour of the kit's frames: the scheme's outline (the muted text colour) weighs
    // too much around a tinted box.
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(theme::withAlpha(t.scheme.primary, 0.055));
    // Drawn half a pixel inside the edge, the 1 px pen falls on whole pixels and is not cut off by
    // the widget's bounds.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void AccountProfileHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void AccountProfileHeader::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
        // The stacking depends on the text scale as well as the width, so it is checked again here
        // without waiting for a resize.
        arrange();
    }
    QWidget::changeEvent(event);
}

void AccountProfileHeader::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    m_name->setFont(t.font(theme::TextRole::titleLarge));
    setTextColor(m_name, t.colors.foreground);
    m_email->setFont(t.font(theme::TextRole::bodySmall));
    setTextColor(m_email, t.textStyle(theme::TextRole::bodySmall).color);
}

void AccountProfileHeader::arrange()
{
    const bool stacked = profileHeaderStacked(width(), theme::textScale());
    // Every resize comes through here, so an unchanged arrangement returns at once. m_arranged
    // lets the first run pass: m_stacked starts as false, and a first result of false would
    // otherwise leave the note in neither layout.
    if (m_arranged && stacked == m_stacked) {
        return;
    }
    m_arranged = true;
    m_stacked = stacked;
    // The note and the gap before it move between the end of the column and the end of the row.
    for (QBoxLayout* layout : {static_cast<QBoxLayout*>(m_column), m_row}) {
        // indexOf() gives -1 in a layout that does not hold the note, which on the first run is
        // both. In either layout the note is item 4 and its gap item 3, so the gap is still at
        // index - 1 once the note is out. takeAt() hands the spacer to the caller, which has to
        // delete it.
        const int index = layout->indexOf(m_note);
        if (index >= 0) {
            layout->removeWidget(m_note);
            delete layout->takeAt(index - 1);
        }
    }
    if (stacked) {
        m_column->addSpacing(10);
        m_column->addWidget(m_note, 0, Qt::AlignLeft);
    } else {
        m_row->addSpacing(20);
        m_row->addWidget(m_note, 0, Qt::AlignVCenter);
    }
}

} // namespace bv::kit
