#pragma once

// The frame of every pushed page: PageHeader (back button, title, subtitle, leading and trailing
// elements), BackButton, PageFrame and KitPage (header bar, scrolling centred body, bottom action
// bar on narrow windows). Object names: "pageHeader", "pageTitle", "pageSubtitle", "pageBackButton",
// "pageHeaderBar", "pageBody", "pageBottomBar".

#include <QPushButton>
#include <QWidget>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace bv::kit {

class PageHeader final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString subtitle;
        QWidget* leading = nullptr;
        QWidget* trailing = nullptr;
        QWidget* backButton = nullptr;
        QMargins padding;
    };

    explicit PageHeader(Options options, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    // The whole title, before eliding.
    const QString& title() const { return m_fullTitle; }
    // Replaces the title (a page that learns its subject's name after loading).
    void setTitle(const QString& title);
    // Replaces the subtitle; an empty one is hidden.
    void setSubtitle(const QString& subtitle);
    // Moves the trailing element in or out of the header (KitPage does on narrow widths).
    void setTrailing(QWidget* trailing);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    void elide();

    QHBoxLayout* m_row;
    QVBoxLayout* m_column = nullptr;
    QLabel* m_title;
    QLabel* m_subtitle = nullptr;
    QString m_fullTitle;
    QWidget* m_trailing = nullptr;
};

// The standard back-arrow button; it calls closeCurrentPage on its window's page stack.
class BackButton final : public QPushButton
{
    Q_OBJECT

public:
    explicit BackButton(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
};

// A page shown on a page stack (KitPage, SignInPageFrame): the back and close buttons inside it
// ask, through closeCurrentPage, to close it; the page stack decides.
class PageFrame : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // While held, the system back key leaves the page open (an import still at work); its own
    // buttons decide for themselves.
    void setBackHeld(bool held) { m_backHeld = held; }
    bool isBackHeld() const { return m_backHeld; }

signals:
    void closeRequested();

private:
    bool m_backHeld = false;
};

class KitPage : public PageFrame
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        QString subtitle;
        QWidget* body = nullptr;
        QWidget* primaryAction = nullptr;
        QWidget* leading = nullptr;
        qreal maxContentWidth = 920;
        bool bottomAction = true;
        QString key;
        // The primary action (a button) is the page's save: Ctrl+S presses it (addSaveShortcut).
        bool saveShortcut = false;
    };

    explicit KitPage(Options options, QWidget* parent = nullptr);

    PageHeader* header() const { return m_header; }
    // A page that changes its form (a profile that becomes an editor) changes these in place.
    void setMaxContentWidth(qreal width);
    // Whether the primary action moves to a bottom bar on narrow windows.
    void setBottomAction(bool bottomAction);
    QWidget* body() const { return m_body; }
    // Whether the primary action sits in the bottom bar now.
    bool actionInBottomBar() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void relayout();

    Options m_options;
    PageHeader* m_header;
    QWidget* m_headerBar;
    QScrollArea* m_scroll;
    QWidget* m_body;
    QWidget* m_bodyFrame;
    QWidget* m_bottomBar;
    QHBoxLayout* m_bottomLayout;
};

// Asks the nearest page stack to close its top page: the page frame around the widget emits
// closeRequested. Nothing happens outside a page.
void closeCurrentPage(QWidget* context);

// Ctrl+S (the platform's Save keys) on a page whose primary action is a save: it presses the first
// of the buttons that is shown, when that one is enabled (a save under way, or a save that the page
// does not offer now, is not started). A window shortcut of the page ("actionSave"), so a page
// covered by another, or a section behind the pages, does not answer it. A second call on the page
// replaces the first.
QAction* addSaveShortcut(QWidget* page, const QList<QAbstractButton*>& saves);

} // namespace bv::kit
