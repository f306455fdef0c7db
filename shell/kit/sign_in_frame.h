#pragma once

// The legal links of the account, feedback and sign-in pages (LegalLinks) and the page frame of
// the sign-in form (SignInPageFrame: back button and brand mark, a card with the title and the
// form, the compact legal links, all a little above the middle of a muted page).

#include "shell/kit/page.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QScrollArea;

namespace bv::kit {

class KitSurface;

// One link to a page of the maker's public web site: its label and its path there.
struct LegalLink
{
    QString label;
    QString path;
    QString key;
};

// "Privacy Policy" "privacy/", "Cookies & local storage" "cookies/", "Terms of Use" "terms/",
// "Your data and rights" "privacy/#rights", in this order; keys "legal-privacy", "legal-cookies",
// "legal-terms", "legal-rights".
const QList<LegalLink>& legalLinks();

class LegalLinks final : public QWidget
{
    Q_OBJECT

public:
    // open is given the path of the pressed link; the shell opens the web site's English page and
    // reports a failure. Compact: small muted links centred (under the sign-in card); otherwise
    // text buttons from the leading edge.
    LegalLinks(bool compact, std::function<void(const QString& path)> open, QWidget* parent = nullptr);

    bool isCompact() const { return m_compact; }
    QList<QAbstractButton*> buttons() const { return m_buttons; }

private:
    bool m_compact;
    QList<QAbstractButton*> m_buttons;
};

class SignInPageFrame final : public PageFrame
{
    Q_OBJECT

public:
    // The content is the sign-in form; openLegalPage is handed to the compact legal links.
    SignInPageFrame(const QString& title,
                    QWidget* content,
                    std::function<void(const QString& path)> openLegalPage,
                    QWidget* parent = nullptr);

    QString title() const;
    // The title changes with the form's step ("Sign in", "Check your email").
    void setTitle(const QString& title);
    // The card's inner padding now: 32 when the column is at least 400 wide, else 20.
    int cardPadding() const;
    KitSurface* card() const { return m_card; }
    QWidget* column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();
    void restyle();

    QScrollArea* m_scroll;
    QWidget* m_column;
    KitSurface* m_card;
    QLabel* m_title;
};

} // namespace bv::kit
