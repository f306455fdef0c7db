/*
 * Supplies the small texts and widgets from which the FIDE screens are put together. Widgets with
 * colours of their own follow one pattern: restyle() reads the current theme, once during
 * construction and again whenever a theme change arrives as an event. Values that a record lacks
 * appear as a dash. FidePlayerDetails sits on top and combines the rating cards, the detail cells
 * and the profile button into one view of a record.
 */
#include "screens/fide/fide_views.h"

#include "core/player_identity.h"
#include "players/fide/fide_search_controller.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/surfaces.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace bv::players::fide {

using theme::themeOf;

// Matches the capital letters exactly; an empty value, a small letter or any other code gives the
// dash.
QString fideGenderText(const QString& sex)
{
    if (sex == u"F") {
        return QStringLiteral("Female");
    }
    if (sex == u"M") {
        return QStringLiteral("Male");
    }
    return QStringLiteral("—");
}

QString fideRowMetaLine(const FidePlayerRecord& record)
{
    QString line = record.federation + QStringLiteral(" · FIDE ") + record.fideId;
    // With a birth year the line reads like "NOR · FIDE 100014 · Born 1990"; a year of 0 means
    // unknown and drops the last part.
    if (record.birthYear > 0) {
        line += QStringLiteral(" · Born ") + QString::number(record.birthYear);
    }
    return line;
}

namespace {

constexpr int FieldIconSide = 18;

// Keeps the icon and the clear button of a search field in place and in the theme's colours.
class SearchFieldDecoration final : public QObject
{
public:
    // The field is the parent of this object, the icon and the button, so all of them go when the
    // field goes and nobody else has to keep a pointer.
    SearchFieldDecoration(QLineEdit* field, QLabel* icon, QToolButton* clear)
        : QObject(field)
        , m_field(field)
        , m_icon(icon)
        , m_clear(clear)
    {
        field->installEventFilter(this);
        // textChanged also fires when code sets the text, so the clear button is right after a
        // programmatic change as well as after typing.
        connect(field, &QLineEdit::textChanged, this, [this] { place(); });
        restyle();
        place();
    }

protected:
    // Only watches: the event is passed on, and the field still handles its own resizing, showing
    // and styling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_field) {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
                place();
            } else if (theme::isThemeChange(event)) {
                restyle();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void restyle()
    {
        const QColor color = themeOf().colors.mutedForeground;
        m_icon->setPixmap(kit::iconPixmap(QStringLiteral("search"), color, FieldIconSide));
        m_clear->setIcon(kit::kitIcon(QStringLiteral("close"), color, FieldIconSide));
    }

    void place()
    {
        // The text starts 12 inside the field's face, which the focus ring's margin surrounds.
        const int inset = theme::RingMargin + 12;
        // Centres the icon vertically: in a field 40 high it starts at (40 - 18) / 2 = 11.
        const int top = (m_field->height() - FieldIconSide) / 2;
        m_icon->setGeometry(inset, top, FieldIconSide, FieldIconSide);
        const bool clearable = !m_field->text().isEmpty();
        // The button is 26 square, the 18 icon with 4 around it for an easier target. Moving it 4
        // further left and up keeps the icon itself level with the search icon and its right edge
        // exactly inset from the field's edge.
        m_clear->setGeometry(
            m_field->width() - inset - FieldIconSide - 4, top - 4, FieldIconSide + 8, FieldIconSide + 8);
        m_clear->setVisible(clearable);
        // 18 for the icon and 8 of gap keep the text clear of it. The right side is reserved only
        // while the button shows, so an empty field gives its placeholder the full width.
        m_field->setTextMargins(FieldIconSide + 8, 0, clearable ? FieldIconSide + 8 : 0, 0);
    }

    QLineEdit* m_field;
    QLabel* m_icon;
    QToolButton* m_clear;
};

} // namespace

QPushButton* fideTextButton(const QString& label, const QString& key, const QString& kind)
{
    auto* button = new QPushButton(label);
    button->setObjectName(key);
    button->setProperty("buttonKind", kind);
    button->setCursor(Qt::PointingHandCursor);
    // In a dialog, Qt would otherwise let Enter in a text field press one of these buttons.
    button->setAutoDefault(false);
    return button;
}

// Returns the clear button, which belongs to the field; callers may keep the pointer but must not
// delete it.
QToolButton* decorateSearchField(QLineEdit* field)
{
    auto* icon = new QLabel(field);
    // Clicks on the icon fall through to the field and put the cursor there.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* clear = new QToolButton(field);
    clear->setObjectName(field->objectName() + QStringLiteral("Clear"));
    clear->setToolTip(QStringLiteral("Clear search"));
    clear->setAccessibleName(QStringLiteral("Clear search"));
    clear->setCursor(Qt::PointingHandCursor);
    clear->setAutoRaise(true);
    // Tab skips the button, and pressing it does not take the focus from the field.
    clear->setFocusPolicy(Qt::NoFocus);
    clear->setIconSize(QSize(FieldIconSide, FieldIconSide));
    QObject::connect(clear, &QToolButton::clicked, field, [field] {
        field->clear();
        // clear() raises textChanged but not textEdited, which Qt keeps for edits by the user.
        // Without this line, code that listens for edits would go on using the old query.
        emit field->textEdited(QString());
        field->setFocus();
    });
    // Not leaked: the constructor makes the field its parent.
    new SearchFieldDecoration(field, icon, clear);
    return clear;
}

ThemedText::ThemedText(const QString& text, theme::TextRole role, TextTone tone, const QString& key, QWidget* parent)
    : QLabel(text, parent)
    , m_role(role)
    , m_tone(tone)
{
    // Names and messages are shown literally; Qt would otherwise guess, and could take text with
    // tags for rich text.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Texts made without a key keep an empty object name, so they cannot be looked up by name.
    if (!key.isEmpty()) {
        setObjectName(key);
    }
    restyle();
}

void ThemedText::setTone(TextTone tone)
{
    if (tone != m_tone) {
        m_tone = tone;
        restyle();
    }
}

void ThemedText::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QLabel::changeEvent(event);
}

void ThemedText::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    setFont(t.font(m_role));
    // A new TextTone needs a case here; without one the label would keep the colour it had before.
    switch (m_tone) {
    case TextTone::normal:
        kit::setTextColor(this, t.colors.foreground);
        break;
    case TextTone::muted:
        kit::setTextColor(this, t.colors.mutedForeground);
        break;
    case TextTone::error:
        kit::setTextColor(this, t.colors.destructive);
        break;
    case TextTone::primary:
        kit::setTextColor(this, t.colors.primary);
        break;
    }
}

FideListStatusLine::FideListStatusLine(QWidget* parent)
    : QWidget(parent)
    , m_text(
          new ThemedText(QString(), theme::TextRole::bodySmall, TextTone::muted, QStringLiteral("fideListStatusText")))
{
    setObjectName(QStringLiteral("fideListStatusLine"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_text);
}

// Words the line from the list's status and the given time; setText takes a line that has already
// been worded, as the search panel does.
void FideListStatusLine::setStatus(const FideListStatus& status, const core::UtcTime& now)
{
    m_text->setText(fideListStatusLine(status, now));
}

void FideListStatusLine::setText(const QString& text)
{
    m_text->setText(text);
}

QString FideListStatusLine::text() const
{
    return m_text->text();
}

FideProfileLinkButton::FideProfileLinkButton(const QString& fideId, std::function<void()> open, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fideProfileLink"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // An ID that yields no profile address leaves the widget empty instead of showing a dead
    // button. m_button then stays null, which is why restyle checks it when the theme changes.
    if (!core::fideProfileUrl(fideId)) {
        return;
    }
    m_button = new QPushButton(QStringLiteral("Open FIDE profile"), this);
    m_button->setObjectName(QStringLiteral("openFideProfileButton"));
    m_button->setProperty("buttonKind", QStringLiteral("ghost"));
    m_button->setCursor(Qt::PointingHandCursor);
    // What opening means is up to the caller. The check matters because calling an empty
    // std::function throws.
    connect(m_button, &QPushButton::clicked, this, [open = std::move(open)] {
        if (open) {
            open();
        }
    });
    row->addWidget(m_button, 0, Qt::AlignLeft);
    row->addStretch(1);
    restyle();
}

void FideProfileLinkButton::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    QWidget::changeEvent(event);
}

void FideProfileLinkButton::restyle()
{
    if (m_button != nullptr) {
        m_button->setIcon(kit::kitIcon(QStringLiteral("open_in_new"), themeOf().colors.primary, 18));
    }
}

namespace {

QWidget* ratingCard(core::RatingCategory category, qint64 rating, QWidget* parent)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(
        new ThemedText(core::ratingCategoryLabel(category), theme::TextRole::labelMedium, TextTone::muted));
    // A rating of 0 means none: the card stays, with a muted dash, so the row keeps its three
    // cards.
    const QString value = rating > 0 ? QString::number(rating) : QStringLiteral("—");
    // The object name follows from the visible label in lower case, so rewording a category label
    // also changes the name by which its rating is found.
    column->addWidget(
        new ThemedText(value,
                       theme::TextRole::titleLarge,
                       rating > 0 ? TextTone::normal : TextTone::muted,
                       QStringLiteral("fideRating-%1").arg(core::ratingCategoryLabel(category).toLower())));
    auto* card = new kit::PaddedCard(content, QMargins(16, 12, 16, 12), parent);
    return card;
}

QWidget* detailCell(const QString& label, const QString& value, const QString& key)
{
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(new ThemedText(label, theme::TextRole::bodySmall, TextTone::muted));
    column->addWidget(new ThemedText(
        value.isEmpty() ? QStringLiteral("—") : value, theme::TextRole::bodyLarge, TextTone::normal, key));
    return cell;
}

} // namespace

// Reads the record once while building and keeps no reference to it, so later changes to the
// record do not show here.
FidePlayerDetails::FidePlayerDetails(const FidePlayerRecord& record, std::function<void()> openProfile, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fidePlayerDetails"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* cards = new QHBoxLayout;
    cards->setSpacing(12);
    for (core::RatingCategory category :
         {core::RatingCategory::standard, core::RatingCategory::rapid, core::RatingCategory::blitz}) {
        // Equal stretch gives the three cards the same width.
        cards->addWidget(ratingCard(category, record.rating(category), this), 1);
    }
    column->addLayout(cards);

    struct Cell
    {
        QString label;
        QString value;
        QString key;
    };
    // These five cells are always present: an unknown birth year becomes an empty value, which
    // detailCell shows as a dash. The two cells added below appear only when they have something
    // to say.
    QList<Cell> cells = {
        {QStringLiteral("FIDE ID"), record.fideId, QStringLiteral("fideDetailId")},
        {QStringLiteral("Federation"), record.federation, QStringLiteral("fideDetailFederation")},
        {QStringLiteral("Birth year"),
         record.birthYear > 0 ? QString::number(record.birthYear) : QString(),
         QStringLiteral("fideDetailBirthYear")},
        {QStringLiteral("Gender"), fideGenderText(record.sex), QStringLiteral("fideDetailGender")},
        {QStringLiteral("Title"), record.titlesText(), QStringLiteral("fideDetailTitle")},
    };
    if (!record.otherTitles.isEmpty()) {
        cells.append({QStringLiteral("Other titles"), record.otherTitles, QStringLiteral("fideDetailOtherTitles")});
    }
    if (record.isInactive()) {
        cells.append(
            {QStringLiteral("FIDE list status"), QStringLiteral("Inactive"), QStringLiteral("fideDetailStatus")});
    }
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(14);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < cells.size(); ++i) {
        // Fills two columns row by row: cell 4 goes to row 2, column 0, cell 5 to row 2, column 1.
        // Leaving out an optional cell therefore leaves no gap in the middle.
        grid->addWidget(detailCell(cells[i].label, cells[i].value, cells[i].key), i / 2, i % 2);
    }
    column->addLayout(grid);
    column->addWidget(new FideProfileLinkButton(record.fideId, std::move(openProfile), this));
}

} // namespace bv::players::fide
