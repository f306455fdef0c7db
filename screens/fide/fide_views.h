#pragma once

// The views of FIDE data that the search panel and the FIDE player page share: ThemedText (a label
// in one text style and colour that follows the theme), FideListStatusLine, FideProfileLinkButton
// and FidePlayerDetails, plus the texts they show.

#include "players/fide/fide_records.h"
#include "shell/theme/workspace_theme.h"

#include <QLabel>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace bv::players::fide {

// "Female" for "F", "Male" for "M", else "—".
QString fideGenderText(const QString& sex);
// The details line of a result row: federation, " · ", "FIDE " and the ID, and " · Born " and the
// year when the year is known.
QString fideRowMetaLine(const FidePlayerRecord& record);

// The colour of a themed text.
enum class TextTone
{
    normal,
    muted,
    error,
    primary,
};

// A text button of the theme's kind ("primary", "outline", "ghost") named by its key; Enter on
// a dialog does not press it.
QPushButton* fideTextButton(const QString& label, const QString& key, const QString& kind);

// Puts a search icon at the start of a text field and, while the field holds text, a "Clear
// search" button at its end that empties it (the field's textEdited tells of the change). Returns
// the clear button (object name "<field name>Clear").
QToolButton* decorateSearchField(QLineEdit* field);

// A wrapping plain-text label in a theme text style and tone, restyled when the theme changes.
class ThemedText final : public QLabel
{
    Q_OBJECT

public:
    ThemedText(const QString& text,
               theme::TextRole role,
               TextTone tone = TextTone::normal,
               const QString& key = {},
               QWidget* parent = nullptr);

    void setTone(TextTone tone);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    theme::TextRole m_role;
    TextTone m_tone;
};

// The list status under a record or a page of results (fideListStatusLine), in the small style.
class FideListStatusLine final : public QWidget
{
    Q_OBJECT

public:
    explicit FideListStatusLine(QWidget* parent = nullptr);
    void setStatus(const FideListStatus& status, const core::UtcTime& now);
    void setText(const QString& text);
    QString text() const;

private:
    ThemedText* m_text;
};

// "Open FIDE profile" with an open-in-new icon; an empty box for an ID without a profile address.
// The press runs the given action (the page's launcher, which shows the snackbar on failure).
class FideProfileLinkButton final : public QWidget
{
    Q_OBJECT

public:
    FideProfileLinkButton(const QString& fideId, std::function<void()> open, QWidget* parent = nullptr);
    // Null for an ID without profile address.
    QPushButton* button() const { return m_button; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QPushButton* m_button = nullptr;
};

// The record: three rating cards (standard, rapid, blitz; "—" for 0), the labelled cells in two
// columns and the profile link.
class FidePlayerDetails final : public QWidget
{
    Q_OBJECT

public:
    FidePlayerDetails(const FidePlayerRecord& record, std::function<void()> openProfile, QWidget* parent = nullptr);
};

} // namespace bv::players::fide
