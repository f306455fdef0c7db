/*
 * Builds the legal links and a scrolling sign-in page around a form that the caller supplies. The
 * page nests a scroll area, a body, a column and a card, and its constructor ends with restyle()
 * and relayout(), which need those widgets in place. Later a resize of the viewport reaches
 * relayout() through the event filter, and a theme change reaches restyle(). A pressed link sends
 * its path from legalLinks() through LegalLinks to the caller's callback.
 */
#include "shell/kit/sign_in_frame.h"

#include "shell/kit/accessibility.h"
#include "shell/kit/brand_mark.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/surfaces.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::kit {

using theme::themeOf;

namespace {

constexpr int SignInColumnWidth = 440;

// A small muted link: 11 px text padded 8 left and right.
class CompactLinkButton final : public QAbstractButton
{
public:
    explicit CompactLinkButton(const QString& text)
    {
        setText(text);
        setAccessibleName(text);
        makeClickable(*this);
    }

    // Measured with the same font that paintEvent() draws with, so the label fits its padding.
    QSize sizeHint() const override { return {8 + textWidth(linkFont(), text()) + 8, themeOf().controlHeight()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintGhostFace(p, *this);
        p.setFont(linkFont());
        p.setPen(themeOf().colors.mutedForeground);
        // Drawn without the mnemonic flag, "&" appears as typed, so this button takes the label
        // without doubling it.
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    static QFont linkFont()
    {
        // The style is a copy, so changing its size leaves the theme's own small text alone.
        theme::TextStyle style = themeOf().textStyle(theme::TextRole::bodySmall);
        style.size = 11;
        return themeOf().font(style);
    }
};

} // namespace

const QList<LegalLink>& legalLinks()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QList<LegalLink> links = {
        {QStringLiteral("Privacy Policy"), QStringLiteral("privacy/"), QStringLiteral("legal-privacy")},
        {QStringLiteral("Cookies & local storage"), QStringLiteral("cookies/"), QStringLiteral("legal-cookies")},
        {QStringLiteral("Terms of Use"), QStringLiteral("terms/"), QStringLiteral("legal-terms")},
        {QStringLiteral("Your data and rights"), QStringLiteral("privacy/#rights"), QStringLiteral("legal-rights")},
    };
    return links;
}

LegalLinks::LegalLinks(bool compact, std::function<void(const QString& path)> open, QWidget* parent)
    : QWidget(parent)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("legalLinks"));
    auto* flow = new FlowLayout(this, 4, 4, compact);
    for (const LegalLink& link : legalLinks()) {
        QAbstractButton* button = nullptr;
        if (compact) {
            button = new CompactLinkButton(link.label);
        } else {
            // "&" is a label character here, not a shortcut marker.
            auto* text = new QPushButton(QString(link.label).replace(QLatin1Char('&'), QStringLiteral("&&")));
            theme::setButtonKind(text, theme::ButtonKind::ghost);
            button = text;
        }
        button->setObjectName(link.key);
        // The button keeps its own copies of the callback and the path, so neither the parameter
        // nor the loop variable has to outlive the constructor. With an empty callback a press
        // does nothing.
        connect(button, &QAbstractButton::clicked, this, [open, path = link.path] {
            if (open) {
                open(path);
            }
        });
        flow->addWidget(button);
        m_buttons.append(button);
    }
}

SignInPageFrame::SignInPageFrame(const QString& title,
                                 QWidget* content,
                                 std::function<void(const QString& path)> openLegalPage,
                                 QWidget* parent)
    : PageFrame(parent)
    , m_scroll(new QScrollArea)
    , m_column(new QWidget)
    , m_title(new HeadingLabel(title))
{
    setObjectName(QStringLiteral("signInPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll->setObjectName(QStringLiteral("signInBody"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body has to fill the viewport, or the stretches above and below the column would have no
    // free height to share.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The viewport is watched, not the page, because a vertical scroll bar can change its width
    // while the page keeps its size.
    m_scroll->viewport()->installEventFilter(this);
    outer->addWidget(m_scroll);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setSpacing(0);
    // A little above the middle: 0.325 of the free height above, 0.675 below.
    bodyLayout->addStretch(13);
    bodyLayout->addWidget(m_column);
    // With 200 px to spare, 65 go above the column and 135 below; when the content is taller than
    // the viewport both shrink to nothing and the body scrolls.
    bodyLayout->addStretch(27);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(new BackButton);
    top->addStretch(1);
    top->addWidget(new BrandMark(false));
    column->addLayout(top);
    column->addSpacing(20);

    auto* inner = new QWidget;
    auto* innerLayout = new QVBoxLayout(inner);
    innerLayout->setContentsMargins(0, 0, 0, 0);
    innerLayout->setSpacing(0);
    m_title->setObjectName(QStringLiteral("signInTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    innerLayout->addWidget(m_title);
    innerLayout->addSpacing(24);
    if (content != nullptr) {
        innerLayout->addWidget(content);
    }
    m_card = new KitSurface(inner, QMargins(32, 32, 32, 32));
    m_card->setObjectName(QStringLiteral("signInCard"));
    column->addWidget(m_card);
    column->addSpacing(16);
    column->addWidget(new LegalLinks(true, std::move(openLegalPage)));

    m_scroll->setWidget(body);
    // This has to follow setWidget(), which turns the fill on; otherwise the body would cover the
    // muted page colour.
    body->setAutoFillBackground(false);
    restyle();
    relayout();
}

QString SignInPageFrame::title() const
{
    return m_title->text();
}

void SignInPageFrame::setTitle(const QString& title)
{
    // The shown text and the accessible name change together, so a screen reader doesn't announce
    // the previous title. The same title again changes nothing.
    if (m_title->text() != title) {
        m_title->setText(title);
        m_title->setAccessibleName(title);
    }
}

int SignInPageFrame::cardPadding() const
{
    // relayout() sets all four sides alike, so the left one stands for each.
    return m_card->padding().left();
}

void SignInPageFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // This colour shows through around the card because the viewport and the body don't fill their
    // backgrounds.
    p.fillRect(rect(), themeOf().colors.muted);
}

bool SignInPageFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The column follows the width of the scrolling body's viewport.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) {
        relayout();
    }
    // The resize is only observed; it still goes on to the base class and the viewport.
    return PageFrame::eventFilter(watched, event);
}

void SignInPageFrame::changeEvent(QEvent* event)
{
    if (theme::isThemeChange(event)) {
        restyle();
    }
    PageFrame::changeEvent(event);
}

void SignInPageFrame::relayout()
{
    // The body is padded 16; the column at most 440 wide and centred in what is left.
    const int width = m_scroll->viewport()->width();
    const int column = std::max(0, std::min(SignInColumnWidth, width - 32));
    // A viewport 1000 wide gives a column of 440 with 280 on each side; one 360 wide gives 328
    // with 16. Below 32 the column is 0 and the sides stay at 16.
    const int side = std::max(16, (width - column) / 2);
    m_scroll->widget()->layout()->setContentsMargins(side, 16, side, 16);
    // The surface keeps a margin for its shadow; the padding is what the content sees.
    const int padding = qRound(signInCardPadding(column));
    // The padding follows the column, not the window: 440 gives 32, while 328 gives 20.
    m_card->setPadding(QMargins(padding, padding, padding, padding));
}

void SignInPageFrame::restyle()
{
    const theme::WorkspaceTheme& t = themeOf();
    m_title->setFont(t.font(theme::TextRole::headlineMedium));
    // Starting from the label's own palette changes the text colour and keeps its other roles.
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, t.colors.foreground);
    m_title->setPalette(palette);
}

} // namespace bv::kit
