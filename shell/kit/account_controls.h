#pragma once

// The small controls of the account page, the sign-in form and the billing details card:
// AccountSectionCard (a titled card whose padding follows the window width), AccountProfileHeader
// (initials avatar, name, email and the "Signed in" note, stacked on narrow widths or large text)
// and AccountStatusNote (an icon and a one-line status, announced when it changes).

#include "shell/kit/surfaces.h"

#include <QWidget>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace bv::kit {

class AccountStatusNote final : public QWidget
{
    Q_OBJECT

public:
    // Positive: a check in a circle in the primary colour; otherwise an info icon in the muted
    // text colour.
    AccountStatusNote(const QString& text, bool positive, QWidget* parent = nullptr);

    QString text() const;
    // A new text is announced to assistive technology.
    void setText(const QString& text);
    bool isPositive() const { return m_positive; }
    // The one colour of icon and text.
    QColor color() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* m_icon;
    QLabel* m_text;
    bool m_positive;
};

class AccountSectionCard final : public WindowPaddedCard
{
    Q_OBJECT

public:
    AccountSectionCard(const QString& title,
                       const QString& subtitle,
                       const QString& icon,
                       QWidget* content,
                       QWidget* parent = nullptr);

    // padding(): 24 when the window is at least 600 wide, else 18.
    QLabel* titleLabel() const { return m_title; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_subtitle;
    QString m_iconName;
};

class AccountProfileHeader final : public QWidget
{
    Q_OBJECT

public:
    AccountProfileHeader(const QString& name, const QString& email, QWidget* parent = nullptr);

    // The initials shown in the avatar; empty for a blank name (the avatar shows a person icon).
    QString initials() const { return m_initials; }
    // "Your account" for a blank name.
    QString shownName() const;
    // Whether the "Signed in" note sits under the email (else at the end of the row).
    bool isStacked() const { return m_stacked; }
    AccountStatusNote* statusNote() const { return m_note; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    void arrange();

    QString m_initials;
    QWidget* m_avatar;
    QLabel* m_name;
    QLabel* m_email;
    AccountStatusNote* m_note;
    QVBoxLayout* m_column;
    QBoxLayout* m_row;
    bool m_stacked = false;
    bool m_arranged = false;
};

} // namespace bv::kit
