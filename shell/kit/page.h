#pragma once

// The frame of every pushed page and of the workspace window: PageHeader (back button, title,
// subtitle, leading and trailing elements), KitPage (header bar, scrolling centred body, bottom
// action bar on narrow windows), BrandMark, WorkspaceContentFrame, GlobalSearchTrigger and the
// WideSearchBox. Object names: "pageHeader", "pageTitle", "pageSubtitle", "pageBackButton",
// "pageHeaderBar", "pageBody", "pageBottomBar", "global-search".

#include <QPushButton>
#include <QWidget>

#include <functional>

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
    // Moves the trailing element in or out of the header (KitPage does on narrow widths).
    void setTrailing(QWidget* trailing);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    void elide();

    QHBoxLayout* m_row;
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
    };

    explicit KitPage(Options options, QWidget* parent = nullptr);

    PageHeader* header() const { return m_header; }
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

// The 34 × 34 logo (our SVG drawing in assets/brand), labelled "Brevanto" in its logo-only form.
class BrandMark final : public QWidget
{
    Q_OBJECT

public:
    explicit BrandMark(bool logoOnly = true, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_logoOnly;
};

// The content panel beside the sidebar: when framed, filled with the background, rounded by the
// large radius, raised in the light theme and inset 8 px from the top, right and bottom.
class WorkspaceContentFrame final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkspaceContentFrame(QWidget* content, bool framed = false, QWidget* parent = nullptr);
    void setFramed(bool framed);
    bool isFramed() const { return m_framed; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    bool m_framed = false;
};

// "Search anything…" with a search icon and the Ctrl K key caps.
class WideSearchBox final : public QWidget
{
    Q_OBJECT

public:
    explicit WideSearchBox(std::function<void()> open, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    std::function<void()> m_open;
    bool m_hovered = false;
};

// The header's search entry: an icon button ("Search everything") or, when wide, the search box.
class GlobalSearchTrigger final : public QWidget
{
    Q_OBJECT

public:
    GlobalSearchTrigger(bool wide, std::function<void()> open, QWidget* parent = nullptr);
    void setWide(bool wide);
    bool isWide() const { return m_wide; }

private:
    QWidget* m_button;
    QWidget* m_box;
    bool m_wide = false;
};

} // namespace bv::kit
