#include "shell/workspace_shell.h"

#include "core/setup_rules.h"
#include "core/tournament.h"
#include "core/utc_time.h"
#include "platform/memory_secure_store.h"
#include "shell/account/account_page.h"
#include "shell/account/feedback_report.h"
#include "shell/empty_page.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/kit/notes.h"
#include "shell/search/global_search_overlay.h"
#include "shell/shell_refresh.h"
#include "shell/sidebar_nav_item.h"
#include "shell/snackbar.h"
#include "shell/sync_status_button.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_appearance.h"
#include "shell/theme/workspace_theme.h"
#include "shell/tournament_switcher_item.h"
#include "shell/workspace_layout.h"
#include "store/account_client.h"
#include "store/account_services.h"
#include "store/account_session.h"
#include "store/document_db.h"
#include "store/testing/event_loop_waits.h"
#include "store/testing/fake_service.h"
#include "store/workspace_repository.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace bv::shell {
namespace {

using store::testing::FakeService;
using store::testing::spinUntil;
using store::testing::waitFor;

const QString IdA = QStringLiteral("10000000-0000-4000-8000-00000000000a");
const QString IdB = QStringLiteral("10000000-0000-4000-8000-00000000000b");
const QString IdTeam = QStringLiteral("10000000-0000-4000-8000-00000000000c");

core::Tournament tournament(const QString& id, const QString& name, int players = 3)
{
    core::Tournament t(name);
    t.id = id;
    for (int n = 1; n <= players; ++n) {
        core::TournamentPlayer player(QStringLiteral("%1 Player %2").arg(name).arg(n), n);
        player.rating = 1500 + n;
        t.players.append(player);
    }
    return t;
}

// The shell's check of FIDE-linked players, counting what it is told.
struct CheckCounts
{
    int firstFrames = 0;
    int resumes = 0;
    int leaves = 0;
};

class CountedChecks final : public LinkedPlayerChecks
{
public:
    explicit CountedChecks(CheckCounts& counts)
        : m_counts(counts)
    {
    }
    void onFirstFrame() override { ++m_counts.firstFrames; }
    void setForeground(bool foreground) override { ++(foreground ? m_counts.resumes : m_counts.leaves); }

private:
    CheckCounts& m_counts;
};

class WorkspaceShellTest : public ::testing::Test
{
protected:
    WorkspaceShellTest()
        : m_db(store::DocumentDb::open(m_dir.filePath(QStringLiteral("brevanto.db"))))
        , m_repository(*m_db)
    {
    }

    ~WorkspaceShellTest() override
    {
        shell.reset();
        controller.reset();
    }

    void start(QList<core::Tournament> tournaments = {}, QSize size = QSize(1280, 800))
    {
        if (!tournaments.isEmpty()) {
            m_repository.saveTournaments(tournaments);
        }
        controller = std::make_unique<store::WorkspaceController>(m_repository, m_secureStore, service.baseUrl());
        if (clock) {
            controller->setClock(*clock);
        }
        controller->setLinkedFideCheckStarter([this](store::WorkspaceController&) {
            ++fideChecks;
            return QtFuture::makeReadyFuture();
        });
        ASSERT_TRUE(waitFor(controller->loadState()));
        ShellScreens screens;
        screens.linkedPlayerChecks = [this](store::WorkspaceController&) -> std::unique_ptr<LinkedPlayerChecks> {
            return std::make_unique<CountedChecks>(linkedChecks);
        };
        screens.setSection(SectionScreen::rounds, [this](ShellHost&, const SectionContent&) -> QWidget* {
            auto* widget = new QLabel(QStringLiteral("rounds"));
            widget->setObjectName(QStringLiteral("roundsScreen"));
            ++roundsBuilt;
            return widget;
        });
        screens.setSection(SectionScreen::calendar, [this](ShellHost&, const SectionContent&) -> QWidget* {
            ++calendarsBuilt;
            return new QLabel(QStringLiteral("calendar"));
        });
        ShellPlatform platform;
        platform.prefersDark = [this] {
            return platformDark;
        };
        platform.reduceMotion = [] {
            return true;
        };
        platform.openUrl = [this](const QUrl& url) {
            openedUrls.append(url);
            return browserWorks;
        };
        platform.websiteAddress = QStringLiteral("https://site.example");
        platform.icon = iconLookup;
        WorkspaceShell::Options options;
        options.tickers = [this] {
            auto ticker = std::make_unique<account::ManualTicker>();
            hourly = ticker.get();
            return ticker;
        };
        options.refreshAfterFirstFrame = false;
        shell = std::make_unique<WorkspaceShell>(*controller, screens, platform, options);
        shell->resize(size);
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }

    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        return shell->findChild<T*>(name);
    }

    SidebarNavItem* nav(int section) const { return child<SidebarNavItem>(QStringLiteral("nav-%1").arg(section)); }

    QString heading() const { return child<QLabel>(QStringLiteral("workspace-heading"))->toolTip(); }

    void settle() { QTest::qWait(5); }

    void signIn(const QString& email = QStringLiteral("ada@example.com"))
    {
        service.addAccount(email, QStringLiteral("pw"));
        ASSERT_TRUE(waitFor(controller->accountClient().signInWithPassword(email, QStringLiteral("pw"))));
        ASSERT_TRUE(controller->session().isSignedIn());
    }

    FakeService service;
    QTemporaryDir m_dir;
    std::unique_ptr<store::DocumentDb> m_db;
    store::WorkspaceRepository m_repository;
    platform::MemorySecureStore m_secureStore;
    std::unique_ptr<store::WorkspaceController> controller;
    std::unique_ptr<WorkspaceShell> shell;
    account::ManualTicker* hourly = nullptr;
    // The controller's clock when set before start().
    core::FixedClock* clock = nullptr;
    QList<QUrl> openedUrls;
    bool browserWorks = true;
    // The icons of the platform; none unless a test gives them.
    std::function<QIcon(const QString&)> iconLookup;
    bool platformDark = false;
    int fideChecks = 0;
    CheckCounts linkedChecks;
    int roundsBuilt = 0;
    int calendarsBuilt = 0;
};

TEST_F(WorkspaceShellTest, opensOnTheWorkspaceWithEmptyStatesNamingTheSections)
{
    // The first tournament is selected when the workspace opens.
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    EXPECT_EQ(heading(), QStringLiteral("Spring Open"));
    // Without a screen, a section shows the empty state that names it.
    EXPECT_NE(child(EmptyPage::keyFor(QStringLiteral("Overview"))), nullptr);
    ASSERT_NE(child(QStringLiteral("tournament-navigation")), nullptr);
    EXPECT_TRUE(child(QStringLiteral("tournament-navigation"))->isVisible());
    QTest::mouseClick(nav(11), Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->section(), 11);
    EXPECT_NE(child(EmptyPage::keyFor(QStringLiteral("Cross table"))), nullptr);
    EXPECT_TRUE(nav(11)->isSelected());
    // "Tournaments" is selected but not current while a tournament section is shown.
    EXPECT_TRUE(nav(6)->isSelected());
    EXPECT_FALSE(nav(6)->isCurrent());
}

TEST_F(WorkspaceShellTest, withoutSelectionATournamentSectionShowsTheList)
{
    start();
    EXPECT_NE(child(EmptyPage::keyFor(QStringLiteral("Tournaments"))), nullptr);
    controller->setSection(2);
    settle();
    EXPECT_EQ(heading(), QStringLiteral("Tournaments"));
    EXPECT_FALSE(child(QStringLiteral("tournament-navigation"))->isVisible());
    EXPECT_TRUE(nav(6)->isSelected());
    EXPECT_EQ(roundsBuilt, 0);
}

TEST_F(WorkspaceShellTest, sectionsAreBuiltLazilyAndAfreshForAnotherTournament)
{
    start({tournament(IdA, QStringLiteral("A Open")), tournament(IdB, QStringLiteral("B Open"))});
    controller->selectTournament(IdA);
    settle();
    EXPECT_EQ(roundsBuilt, 0); // never shown, never built
    shell->selectSection(2);
    settle();
    EXPECT_EQ(roundsBuilt, 1);
    QPointer<QWidget> roundsOfA = child(QStringLiteral("roundsScreen"));
    ASSERT_TRUE(roundsOfA);
    shell->selectSection(12);
    settle();
    EXPECT_EQ(calendarsBuilt, 1);
    shell->selectSection(2);
    settle();
    EXPECT_EQ(roundsBuilt, 1); // kept while moving between sections

    controller->selectTournament(IdB);
    shell->selectSection(2);
    settle();
    EXPECT_EQ(roundsBuilt, 2);
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(roundsOfA);
    shell->selectSection(12);
    settle();
    EXPECT_EQ(calendarsBuilt, 1); // the calendar keeps its state across the switch
}

TEST_F(WorkspaceShellTest, teamTournamentShowsTeamsAndNoCrossTable)
{
    core::Tournament team = tournament(IdTeam, QStringLiteral("League"), 0);
    team.system = QStringLiteral("teamSwiss");
    team.teamEvent = core::TeamSettings();
    start({team});
    controller->selectTournament(IdTeam);
    settle();
    EXPECT_EQ(nav(11), nullptr);
    ASSERT_NE(nav(1), nullptr);
    EXPECT_EQ(nav(1)->text(), QStringLiteral("Teams"));
}

TEST_F(WorkspaceShellTest, wideAndCompactLayouts)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))}, QSize(1000, 700));
    EXPECT_TRUE(child(QStringLiteral("workspace-sidebar"))->isVisible());
    EXPECT_FALSE(child(QStringLiteral("workspace-bottom-bar"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    auto* menu = child<QMenu>(QStringLiteral("profileMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("profileFeedback")), nullptr);
    menu->close();

    shell->resize(999, 700);
    settle();
    EXPECT_FALSE(child(QStringLiteral("workspace-sidebar"))->isVisible());
    EXPECT_TRUE(child(QStringLiteral("workspace-bottom-bar"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    menu = child<QMenu>(QStringLiteral("profileMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("profileFeedback")), nullptr);
    // Signed out: "Sign in", and no "Sign out".
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("profile-account"))->text(), QStringLiteral("Sign in"));
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("profileSignOut")), nullptr);
    menu->close();

    // Compact: the tournament tabs sit under the header, with the settings tab last.
    controller->selectTournament(IdA);
    settle();
    EXPECT_TRUE(child(QStringLiteral("compact-tournament-tabs"))->isVisible());
    EXPECT_NE(child<QToolButton>(QStringLiteral("nav--1")), nullptr);
}

TEST_F(WorkspaceShellTest, theCompactStripOfATeamTournamentKeepsItsSelectedTabInView)
{
    core::Tournament team = tournament(IdA, QStringLiteral("Club League"));
    core::setTeamEventMode(team, true);
    start({team}, QSize(260, 700));
    controller->selectTournament(IdA);
    settle();
    // A team tournament: "Teams" instead of "Players", and no cross table.
    ASSERT_NE(child<QToolButton>(QStringLiteral("nav-1")), nullptr);
    EXPECT_EQ(child<QToolButton>(QStringLiteral("nav-1"))->text(), QStringLiteral("Teams"));
    EXPECT_EQ(child<QToolButton>(QStringLiteral("nav-11")), nullptr);

    // A tab past the edge of the narrow strip is scrolled to its middle.
    QTest::mouseClick(child(QStringLiteral("nav-4")), Qt::LeftButton);
    QTest::qWait(20);
    auto* scroll = child<QScrollArea>(QStringLiteral("compact-tournament-tab-scroll"));
    ASSERT_NE(scroll, nullptr);
    auto* reports = child<QToolButton>(QStringLiteral("nav-4"));
    EXPECT_TRUE(reports->isChecked());
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(scroll->horizontalScrollBar()->value(), 0);
    const int shown = reports->x() + reports->width() / 2 - scroll->horizontalScrollBar()->value();
    EXPECT_NEAR(shown, scroll->viewport()->width() / 2, 2);

    // Opening the settings selects "Settings"; back on a section its tab is selected again.
    QTest::mouseClick(child(QStringLiteral("nav--1")), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("nav--1"))->isChecked());
    EXPECT_FALSE(reports->isChecked());
    QTest::mouseClick(child(QStringLiteral("nav-0")), Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_TRUE(child<QToolButton>(QStringLiteral("nav-0"))->isChecked());
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
}

TEST_F(WorkspaceShellTest, anOverflowingCompactStripShowsArrowsThatReachItsLastTabs)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))}, QSize(430, 700));
    controller->selectTournament(IdA);
    QTest::qWait(20);
    auto* scroll = child<QScrollArea>(QStringLiteral("compact-tournament-tab-scroll"));
    auto* back = child<QToolButton>(QStringLiteral("compact-tabs-back"));
    auto* forward = child<QToolButton>(QStringLiteral("compact-tabs-forward"));
    ASSERT_NE(scroll, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    ASSERT_GT(scroll->horizontalScrollBar()->maximum(), 0);
    // Whether a tab lies wholly inside the strip's visible part.
    auto inView = [&](const QString& key) {
        auto* tab = child<QToolButton>(key);
        const int left = tab->x() - scroll->horizontalScrollBar()->value();
        return left >= 0 && left + tab->width() <= scroll->viewport()->width();
    };
    const QString finance = QStringLiteral("nav-%1").arg(section::Finance);
    EXPECT_FALSE(inView(finance));
    EXPECT_FALSE(inView(QStringLiteral("nav--1")));
    EXPECT_TRUE(forward->isVisible());
    EXPECT_FALSE(back->isVisible());

    for (int i = 0; i < 10 && forward->isVisible(); ++i) {
        QTest::mouseClick(forward, Qt::LeftButton);
        QTest::qWait(20);
    }
    EXPECT_FALSE(forward->isVisible());
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(inView(finance));
    EXPECT_TRUE(inView(QStringLiteral("nav--1")));

    for (int i = 0; i < 10 && back->isVisible(); ++i) {
        QTest::mouseClick(back, Qt::LeftButton);
        QTest::qWait(20);
    }
    EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(inView(QStringLiteral("nav-0")));
    EXPECT_FALSE(back->isVisible());
}

TEST_F(WorkspaceShellTest, theSwitcherShowsTheSelectedTournamentAndOpensTheList)
{
    start({tournament(IdA, QString::fromUtf16(u"Spring Open · U18"))});
    controller->selectTournament(IdA);
    settle();
    auto* switcher = child<TournamentSwitcherItem>(QStringLiteral("switch-tournament"));
    ASSERT_NE(switcher, nullptr);
    EXPECT_EQ(switcher->accessibleName(), QString::fromUtf16(u"Switch tournament: Spring Open · U18"));
    QTest::mouseClick(switcher, Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->section(), section::Tournaments);
}

TEST_F(WorkspaceShellTest, theSidebarAndHeaderFollowAThemeChangedWhileShown)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(application, nullptr);
    const theme::WorkspaceTheme before = theme::themeOf();
    for (const theme::Brightness brightness : {theme::Brightness::dark, theme::Brightness::light}) {
        theme::applyTheme(*application, theme::buildWorkspaceTheme(brightness));
        settle();
        EXPECT_EQ(child(QStringLiteral("workspace-sidebar"))->palette().color(QPalette::Window),
                  theme::colorsOf().sidebar);
        EXPECT_EQ(child(QStringLiteral("workspace-header"))->palette().color(QPalette::Window),
                  theme::colorsOf().background);
    }
    theme::applyTheme(*application, before);
    kit::setAssetsFolder(QString());
}

// The "Solid" icons and "Bold" menus of an appearance reach the navigation while it is shown: an
// entry's icon turns to its filled variant, the selected entry is filled with the accent; back to
// outlined and subtle with the default appearance.
TEST_F(WorkspaceShellTest, solidIconsAndBoldMenusReachTheNavigationWhileShown)
{
    iconLookup = [](const QString& name) {
        QPixmap square(32, 32);
        square.fill(name.endsWith(QStringLiteral("-fill")) ? Qt::red : Qt::blue);
        return QIcon(square);
    };
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    shell->selectSection(section::Tournaments);
    settle();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme before = theme::themeOf();
    theme::WorkspaceAppearance emphatic;
    for (const theme::AppearancePreset& preset : theme::appearancePresets()) {
        if (preset.name == QStringLiteral("High contrast")) {
            emphatic = preset.appearance;
        }
    }
    auto* selected = child<SidebarNavItem>(QStringLiteral("nav-6"));
    auto* other = child<SidebarNavItem>(QStringLiteral("nav-8"));
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(other, nullptr);
    const auto iconColour = [](SidebarNavItem* item) {
        const QImage face = item->grab().toImage();
        const int gap = (item->height() - 16) / 2;
        return face.pixelColor(gap + 8, item->height() / 2);
    };
    const auto fillColour = [](SidebarNavItem* item) {
        const QImage face = item->grab().toImage();
        return face.pixelColor(item->width() - 4, item->height() / 2);
    };
    for (const bool strong : {true, false, true}) {
        const theme::WorkspaceTheme installed = strong ? theme::buildWorkspaceTheme(theme::Brightness::light, emphatic)
                                                       : theme::buildWorkspaceTheme(theme::Brightness::light);
        ASSERT_EQ(installed.metrics.solidIcons, strong);
        ASSERT_EQ(installed.metrics.boldMenus, strong);
        theme::applyTheme(*application, installed);
        settle();
        EXPECT_EQ(iconColour(other), strong ? QColor(Qt::red) : QColor(Qt::blue)) << strong;
        EXPECT_EQ(fillColour(selected) == installed.colors.primary, strong) << strong;
    }
    theme::applyTheme(*application, before);
    kit::setAssetsFolder(QString());
}

TEST_F(WorkspaceShellTest, tabWalksTheSidebarInTheOrderItShows)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    controller->selectTournament(IdA);
    settle();
    auto* first = nav(section::Tournaments);
    ASSERT_NE(first, nullptr);
    first->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return first->hasFocus(); }, 2000));
    QStringList walked;
    for (int i = 0; i < 14; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    // The fixed entries, the tournament entry, its sections in their order, its settings, then the
    // feedback entry: no stop on the scrolling area itself.
    const QStringList expected{QStringLiteral("nav-12"),
                               QStringLiteral("nav-8"),
                               QStringLiteral("nav-9"),
                               QStringLiteral("switch-tournament"),
                               QStringLiteral("nav-0"),
                               QStringLiteral("nav-2"),
                               QStringLiteral("nav-3"),
                               QStringLiteral("nav-1"),
                               QStringLiteral("nav-11"),
                               QStringLiteral("nav-4"),
                               QStringLiteral("nav-10"),
                               QStringLiteral("nav--1"),
                               QStringLiteral("sidebar-feedback"),
                               QStringLiteral("toggle-sidebar")};
    EXPECT_EQ(walked, expected);
}

TEST_F(WorkspaceShellTest, tabWalksTheCompactWindowFromTheHeaderThroughTheTabsToTheBottomBar)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))}, QSize(430, 800));
    controller->selectTournament(IdA);
    shell->selectSection(section::Rounds);
    settle();
    auto* menu = child(QStringLiteral("account-menu"));
    ASSERT_NE(menu, nullptr);
    menu->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return menu->hasFocus(); }, 2000));
    QStringList walked;
    for (int i = 0; i < 16; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.append(QApplication::focusWidget()->objectName());
    }
    EXPECT_FALSE(walked.contains(QStringLiteral("compact-tournament-tab-scroll"))) << walked.join(u' ').toStdString();
    const qsizetype firstTab = walked.indexOf(QStringLiteral("nav-0"));
    const qsizetype settings = walked.indexOf(QStringLiteral("nav--1"));
    const qsizetype firstTile = walked.indexOf(QStringLiteral("nav-6"));
    ASSERT_GE(firstTab, 0) << walked.join(u' ').toStdString();
    ASSERT_GE(firstTile, 0) << walked.join(u' ').toStdString();
    // The strip of tournament tabs under the header comes before the bar at the window's foot.
    EXPECT_LT(firstTab, firstTile) << walked.join(u' ').toStdString();
    EXPECT_LT(settings, firstTile) << walked.join(u' ').toStdString();
}

TEST_F(WorkspaceShellTest, headerAndNavigationTextsFollowTheTextSizeWhileShown)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    controller->selectTournament(IdA);
    settle();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme installed = theme::themeOf();
    auto* heading = child<QLabel>(QStringLiteral("workspace-heading"));
    auto* caption = child<QLabel>(QStringLiteral("selectedTournamentCaption"));
    auto* version = child<QLabel>(QStringLiteral("sidebar-version"));
    auto* switcher = child<TournamentSwitcherItem>(QStringLiteral("switch-tournament"));
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(version, nullptr);
    ASSERT_NE(switcher, nullptr);
    const auto useScale = [&](qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        // The theme controller installs the theme again on a new text size.
        theme::applyTheme(*application, installed);
        settle();
    };
    for (const qreal scale : {1.0, 1.5, 2.0, 1.0}) {
        useScale(scale);
        EXPECT_EQ(heading->font().pixelSize(), qRound(16 * scale)) << scale;
        EXPECT_EQ(caption->font().pixelSize(), qRound(12 * scale)) << scale;
        EXPECT_EQ(version->font().pixelSize(), qRound(11 * scale)) << scale;
        EXPECT_GE(caption->height(), caption->fontMetrics().height()) << scale;
        // The name and its "Switch tournament" hint fit in the entry at every size.
        QFont name = switcher->font();
        name.setPixelSize(qRound(14 * scale));
        QFont hint = switcher->font();
        hint.setPixelSize(qRound(12 * scale));
        EXPECT_GE(switcher->height(), QFontMetrics(name).height() + QFontMetrics(hint).height()) << scale;
    }

    // The compact heading and the bottom bar's labels as well.
    shell->resize(430, 800);
    for (const qreal scale : {1.5, 1.0}) {
        useScale(scale);
        EXPECT_EQ(heading->font().pixelSize(), qRound(13 * scale)) << scale;
        auto* bar = child(QStringLiteral("workspace-bottom-bar"));
        ASSERT_NE(bar, nullptr);
        QFont label = bar->font();
        label.setPixelSize(qRound(11 * scale));
        for (SidebarNavItem* tile : bar->findChildren<SidebarNavItem*>()) {
            EXPECT_GE(tile->height(), 20 + 2 + QFontMetrics(label).height()) << scale;
        }
    }
    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    theme::applyTheme(*application, installed);
}

// Whether the icon is drawn, somewhere along its middle row, in a colour near the given one.
bool iconInked(const QIcon& icon, int size, const QColor& colour)
{
    const QImage image = icon.pixmap(size, size).toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 150 && std::abs(c.lightness() - colour.lightness()) < 30) {
                return true;
            }
        }
    }
    return false;
}

// A switch of theme and text size while the window is shown reaches the header's search icon and
// the compact tab strip's measured row.
TEST_F(WorkspaceShellTest, theHeaderSearchIconAndTheCompactTabsFollowAThemeSwitchWhileShown)
{
    // The kit's icons come from the shipped glyphs.
    kit::setAssetsFolder(QStringLiteral(BV_ASSETS_DIR));
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    controller->selectTournament(IdA);
    settle();
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    const theme::WorkspaceTheme before = theme::themeOf();
    const auto use = [&](theme::Brightness brightness, qreal scale) {
        theme::DisplaySettings::instance().setOverrides(scale, true);
        const theme::WorkspaceTheme installed = theme::buildWorkspaceTheme(brightness);
        theme::applyTheme(*application, installed);
        QTest::qWait(20);
        return installed;
    };
    use(theme::Brightness::light, 1.0);
    auto* search = child<QPushButton>(QStringLiteral("globalSearchButton"));
    ASSERT_NE(search, nullptr);

    const std::pair<theme::Brightness, qreal> switches[] = {{theme::Brightness::dark, 1.5},
                                                            {theme::Brightness::light, 1.0}};
    for (const auto& [brightness, scale] : switches) {
        const theme::WorkspaceTheme installed = use(brightness, scale);
        EXPECT_TRUE(iconInked(search->icon(), 18, installed.colors.mutedForeground)) << scale;
        EXPECT_FALSE(iconInked(search->icon(), 18, installed.colors.background)) << scale;
    }

    // Compact: every tab of the strip keeps its whole label at the new text size.
    shell->resize(430, 800);
    QTest::qWait(20);
    ASSERT_TRUE(child(QStringLiteral("compact-tournament-tabs"))->isVisible());
    for (const auto& [brightness, scale] : switches) {
        use(brightness, scale);
        const QList<QToolButton*> tabs =
            child(QStringLiteral("compact-tournament-tab-scroll"))->findChildren<QToolButton*>();
        ASSERT_FALSE(tabs.isEmpty());
        for (QToolButton* tab : tabs) {
            EXPECT_GE(tab->width(), tab->sizeHint().width()) << tab->text().toStdString() << " at " << scale;
        }
    }

    theme::DisplaySettings::instance().setOverrides(std::nullopt, std::nullopt);
    theme::applyTheme(*application, before);
    kit::setAssetsFolder(QString());
}

TEST_F(WorkspaceShellTest, controlKTogglesThePaletteAndEscapeRestoresFocus)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    auto* toggle = child<QToolButton>(QStringLiteral("toggle-sidebar"));
    toggle->setFocus();
    ASSERT_TRUE(spinUntil([&] { return toggle->hasFocus(); }, 2000));

    QTest::keyClick(toggle, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(shell->isSearchOpen());
    QTest::keyClick(toggle, Qt::Key_K, Qt::ControlModifier);
    ASSERT_TRUE(shell->isSearchOpen());
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(spinUntil([&] { return input->hasFocus(); }, 2000));
    // Control+K again closes it.
    QTest::keyClick(input, Qt::Key_K, Qt::ControlModifier);
    EXPECT_FALSE(shell->isSearchOpen());
    EXPECT_TRUE(spinUntil([&] { return toggle->hasFocus(); }, 2000));

    // Meta+K opens it too; Escape closes it and gives focus back.
    QTest::keyClick(toggle, Qt::Key_K, Qt::MetaModifier);
    ASSERT_TRUE(shell->isSearchOpen());
    input = child<QLineEdit>(QStringLiteral("global-search-input"));
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(shell->isSearchOpen());
    EXPECT_TRUE(spinUntil([&] { return toggle->hasFocus(); }, 2000));
}

TEST_F(WorkspaceShellTest, arrowsWrapOverDisabledRowsAndEnterOpens)
{
    start();
    shell->openSearch();
    auto* overlay = child<search::GlobalSearchOverlay>(QStringLiteral("global-search-backdrop"));
    ASSERT_NE(overlay, nullptr);
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    // "Tournament ..." commands: enabled ones and ones disabled without a selection.
    QTest::keyClicks(input, QStringLiteral("tournament"));
    const auto& results = overlay->state().results();
    ASSERT_GE(results.size(), 3);
    int enabled = 0;
    int lastEnabled = -1;
    for (int i = 0; i < results.size(); ++i) {
        if (results[i].isEnabled()) {
            ++enabled;
            lastEnabled = i;
        }
    }
    ASSERT_LT(enabled, results.size());
    const int first = overlay->state().highlight();
    EXPECT_TRUE(results[first].isEnabled());
    QTest::keyClick(input, Qt::Key_Up);
    EXPECT_EQ(overlay->state().highlight(), lastEnabled);
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(overlay->state().highlight(), first);
    // With text selected the arrows act on the text.
    input->selectAll();
    QTest::keyClick(input, Qt::Key_Down);
    EXPECT_EQ(overlay->state().highlight(), first);
    input->deselect();

    input->clear();
    QTest::keyClicks(input, QStringLiteral("calendar"));
    ASSERT_EQ(overlay->state().results().first().command, search::SearchCommand::calendar);
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_FALSE(shell->isSearchOpen());
    settle();
    EXPECT_EQ(controller->section(), 12);
}

TEST_F(WorkspaceShellTest, disabledResultOpensNothingAndKeepsThePaletteOpen)
{
    start();
    shell->openSearch();
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    QTest::keyClicks(input, QStringLiteral("cross table"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(shell->isSearchOpen());
    shell->openSearchResult(QStringLiteral("action:crossTable"));
    shell->openSearchResult(QStringLiteral("action:nothing"));
    EXPECT_TRUE(shell->isSearchOpen());
    EXPECT_EQ(controller->section(), 0);
}

TEST_F(WorkspaceShellTest, playerResultSelectsItsTournamentAndOpensThePlayer)
{
    start({tournament(IdA, QStringLiteral("A Open")), tournament(IdB, QStringLiteral("B Open"))});
    controller->selectTournament(IdA);
    settle();
    shell->openSearch();
    shell->openSearchResult(QStringLiteral("player:%1:2").arg(IdB));
    settle();
    EXPECT_FALSE(shell->isSearchOpen());
    EXPECT_EQ(controller->selectedTournamentId(), IdB);
    EXPECT_EQ(controller->section(), 1);
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/%1/players/2").arg(IdB));
}

TEST_F(WorkspaceShellTest, routesMarkTheCurrentEntryAndSectionsCloseThem)
{
    start({tournament(IdA, QStringLiteral("A Open")), tournament(IdB, QStringLiteral("B Open"))});
    controller->selectTournament(IdA);
    settle();
    shell->selectSection(2);
    settle();
    shell->openHelp();
    settle();
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::help);
    EXPECT_NE(child(QStringLiteral("userManualPage")), nullptr);
    // A page on the stack leaves the tab of the section under it selected.
    EXPECT_TRUE(nav(2)->isSelected());
    QTest::mouseClick(nav(3), Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentEntry(), std::nullopt);
    EXPECT_EQ(shell->currentRouteName(), std::nullopt);
    EXPECT_TRUE(nav(3)->isSelected());

    QTest::mouseClick(child(QStringLiteral("nav--1")), Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::tournamentSettings);
    EXPECT_TRUE(child<SidebarNavItem>(QStringLiteral("nav--1"))->isSelected());
    EXPECT_FALSE(nav(3)->isSelected());
    shell->selectSection(3);
    shell->pushRoute(QStringLiteral("/tournaments/") + IdB);
    settle();
    EXPECT_EQ(shell->currentEntry(), std::nullopt);

    // The feedback page opens once, and marks its sidebar entry.
    shell->selectSection(6);
    QTest::mouseClick(child(QStringLiteral("sidebar-feedback")), Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::feedback);
    shell->openFeedbackPage();
    settle();
    EXPECT_EQ(shell->findChildren<QWidget*>(QStringLiteral("feedbackPage")).size(), 1);
}

TEST_F(WorkspaceShellTest, aSecondMessageReplacesTheFirstAtOnce)
{
    start();
    auto* snackbar = child<Snackbar>(QStringLiteral("workspace-snackbar"));
    ASSERT_NE(snackbar, nullptr);
    snackbar->setDuration(std::chrono::milliseconds(150));
    shell->showMessage(QStringLiteral("First"));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("First"));
    QTest::qWait(100);
    shell->showMessage(QStringLiteral("Second"));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Second"));
    // The second gets its own full time, not what was left of the first.
    QTest::qWait(100);
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Second"));
    EXPECT_TRUE(spinUntil([&] { return shell->currentMessage().isEmpty(); }, 2000));
}

TEST_F(WorkspaceShellTest, videoTutorialsThatCannotOpenOfferRetry)
{
    start();
    browserWorks = false;
    shell->openVideoTutorials();
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], QUrl(QStringLiteral("https://site.example/en/tutorials/")));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Could not open the video tutorials. Please try again."));
    auto* retry = child<QPushButton>(QStringLiteral("workspaceSnackbarAction"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), QStringLiteral("Retry"));
    browserWorks = true;
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(openedUrls.size(), 2);
    EXPECT_TRUE(shell->currentMessage().isEmpty());
}

TEST_F(WorkspaceShellTest, themeSwitchOffersTheOtherBrightness)
{
    platformDark = true;
    start();
    auto* theme = child<QToolButton>(QStringLiteral("theme-switch"));
    EXPECT_EQ(theme->toolTip(), QStringLiteral("Switch to light theme"));
    QTest::mouseClick(theme, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&] { return controller->themeMode() == store::ThemeMode::light; }, 2000));
    settle();
    EXPECT_EQ(theme->toolTip(), QStringLiteral("Switch to dark theme"));
}

TEST_F(WorkspaceShellTest, syncChipAndSignOutFollowTheSession)
{
    start();
    EXPECT_FALSE(child(QStringLiteral("sync-status"))->isVisible());
    signIn();
    settle();
    EXPECT_TRUE(child(QStringLiteral("sync-status"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    auto* menu = child<QMenu>(QStringLiteral("profileMenu"));
    QAction* signOut = menu->findChild<QAction*>(QStringLiteral("profileSignOut"));
    ASSERT_NE(signOut, nullptr);
    menu->close();
    signOut->trigger();
    ASSERT_TRUE(spinUntil([&] { return !shell->currentMessage().isEmpty(); }, 5000));
    EXPECT_EQ(shell->currentMessage(), QStringLiteral("Signed out. Your work remains on this device."));
    EXPECT_FALSE(controller->session().isSignedIn());
    settle();
    EXPECT_FALSE(child(QStringLiteral("sync-status"))->isVisible());
}

TEST_F(WorkspaceShellTest, adminButtonOnlyShowsThePageAndTheServiceDecides)
{
    start();
    signIn();
    // Without the capability there is no button, and the service refuses the dashboard's data.
    ASSERT_TRUE(waitFor(shell->activityTracker().refreshCapabilities()));
    settle();
    EXPECT_FALSE(child(QStringLiteral("admin-action"))->isVisible());
    auto& session = controller->session();
    auto denied = session.send("GET",
                               QStringLiteral("admin/analytics?days=30"),
                               session.authorizedHeaders(),
                               std::nullopt,
                               std::chrono::milliseconds(3000));
    ASSERT_TRUE(waitFor(denied));
    EXPECT_EQ(denied.result().status, 403);

    service.setAdmin(QStringLiteral("ada@example.com"), true);
    ASSERT_TRUE(waitFor(shell->activityTracker().refreshCapabilities()));
    settle();
    EXPECT_TRUE(child(QStringLiteral("admin-action"))->isVisible());
    QTest::mouseClick(child(QStringLiteral("admin-action")), Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentEntry(), store::WorkspaceEntry::admin);
    auto allowed = session.send("GET",
                                QStringLiteral("admin/analytics?days=30"),
                                session.authorizedHeaders(),
                                std::nullopt,
                                std::chrono::milliseconds(3000));
    ASSERT_TRUE(waitFor(allowed));
    EXPECT_EQ(allowed.result().status, 200);
}

TEST_F(WorkspaceShellTest, theFirstFrameStartsTheLinkedPlayerChecksAndTheHourlyTimer)
{
    start();
    ASSERT_NE(hourly, nullptr);
    ASSERT_NE(shell->linkedPlayerChecks(), nullptr);
    EXPECT_EQ(linkedChecks.firstFrames, 0);
    shell->refreshSchedule().start();
    EXPECT_EQ(linkedChecks.firstFrames, 1);
    EXPECT_EQ(hourly->interval(), std::chrono::hours(1));
    // The checks keep their own hour; the shell's hour only restores the session.
    hourly->fire();
    EXPECT_EQ(linkedChecks.firstFrames, 1);
    // The shell no longer asks the controller for checks on its own.
    EXPECT_EQ(fideChecks, 0);
}

// Coming back to the foreground checks the FIDE-linked players, restores the session and reports
// activity; the report is posted at most once in 5 minutes of the controller's clock.
TEST_F(WorkspaceShellTest, eachReturnToTheForegroundChecksAndReportsActivityAtMostEveryFiveMinutes)
{
    core::FixedClock manual(core::UtcTime::fromMilliseconds(1'700'000'000'000));
    clock = &manual;
    start();
    signIn();
    ASSERT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }));
    auto reports = [&] {
        return service.requestsTo("POST", QStringLiteral("auth/activity")).size();
    };
    const qsizetype before = reports();
    const int resumed = linkedChecks.resumes;
    const int left = linkedChecks.leaves;
    auto switchAwayAndBack = [&] {
        shell->refreshSchedule().onApplicationStateChanged(Qt::ApplicationInactive);
        shell->refreshSchedule().onApplicationStateChanged(Qt::ApplicationActive);
        ASSERT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }));
        settle();
    };

    switchAwayAndBack();
    EXPECT_EQ(linkedChecks.leaves, left + 1);
    EXPECT_EQ(linkedChecks.resumes, resumed + 1);
    ASSERT_TRUE(spinUntil([&] { return reports() == before + 1; }));

    manual.advanceSeconds(4 * 60);
    switchAwayAndBack();
    EXPECT_EQ(linkedChecks.resumes, resumed + 2);
    EXPECT_EQ(reports(), before + 1);

    manual.advanceSeconds(60);
    switchAwayAndBack();
    EXPECT_EQ(linkedChecks.resumes, resumed + 3);
    ASSERT_TRUE(spinUntil([&] { return reports() == before + 2; }));
    // The session was restored once, by the sign-in: coming back does not sign in again.
    EXPECT_TRUE(controller->session().isSignedIn());
}

TEST_F(WorkspaceShellTest, signInWithAnEmailCodeOnTheAccountPage)
{
    start();
    QTest::mouseClick(child(QStringLiteral("account-menu")), Qt::LeftButton);
    QAction* account =
        child<QMenu>(QStringLiteral("profileMenu"))->findChild<QAction*>(QStringLiteral("profile-account"));
    child<QMenu>(QStringLiteral("profileMenu"))->close();
    account->trigger();
    ASSERT_TRUE(spinUntil([&] { return child(QStringLiteral("account-sign-in")) != nullptr; }, 2000));
    auto* page = child<account::AccountPage>(QStringLiteral("accountPage"));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !page->state().checkingMethods(); }, 5000));
    auto* submit = child<QPushButton>(QStringLiteral("sign-in-submit"));
    EXPECT_EQ(submit->text(), QStringLiteral("Send sign-in code"));
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("signInApple"))->isEnabled());
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("signInGoogle"))->isEnabled());
    EXPECT_EQ(child<QLabel>(QStringLiteral("signInMethodsNote"))->text(),
              QStringLiteral("Apple and Google sign-in is currently unavailable."));

    auto* email = child<QLineEdit>(QStringLiteral("sign-in-email"));
    QTest::keyClicks(email, QStringLiteral("arbiter@example.com"));
    QTest::keyClick(email, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return page->state().inCodeStep(); }, 5000));
    EXPECT_EQ(child<QLabel>(QStringLiteral("signInTitle"))->text(), QStringLiteral("Check your email"));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("signInResend"))->text(), QStringLiteral("Resend in 30s"));
    auto* code = child<QLineEdit>(QStringLiteral("sign-in-code"));
    QTest::keyClicks(code, QStringLiteral("12345"));
    QTest::mouseClick(child<QPushButton>(QStringLiteral("sign-in-submit")), Qt::LeftButton);
    EXPECT_EQ(child<kit::LabeledField>(QStringLiteral("signInCodeField"))->error(),
              QStringLiteral("Enter the six-digit code."));
    code->clear();
    QTest::keyClicks(code, service.lastEmailCode());
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return controller->session().isSignedIn(); }, 5000));
    ASSERT_TRUE(spinUntil([&] { return child(QStringLiteral("account-profile"))->isVisible(); }, 5000));
}

TEST_F(WorkspaceShellTest, syncMenuShowsTheSentenceAndItsOneAction)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    signIn();
    settle();
    auto* chip = child<SyncStatusButton>(QStringLiteral("sync-status"));
    ASSERT_NE(chip, nullptr);
    // The saved tournament waits in the outbox.
    EXPECT_EQ(chip->status().label, QStringLiteral("%1 changes ready to sync").arg(controller->outboxCount()));
    EXPECT_EQ(chip->toolTip(), QString::fromUtf16(u"Synchronization · ") + chip->status().label);
    chip->toggleMenu();
    ASSERT_TRUE(chip->menu()->isVisible());
    EXPECT_EQ(chip->menu()->findChild<QLabel*>(QStringLiteral("sync-status-detail"))->text(), chip->status().label);
    QAction* action = chip->menu()->findChild<QAction*>(QStringLiteral("syncStatusAction"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Sync now"));
    action->trigger();
    EXPECT_FALSE(chip->menu()->isVisible());
    // The run reports its summary in the snackbar.
    ASSERT_TRUE(spinUntil([&] { return !shell->currentMessage().isEmpty(); }, 5000));
    ASSERT_TRUE(spinUntil([&] { return !controller->session().syncRunning(); }, 5000));
    settle();
    EXPECT_EQ(chip->status().label, QStringLiteral("Synced"));

    // An expired session keeps the chip, in the attention state, offering the sign-in.
    controller->session().clearSession(true);
    settle();
    EXPECT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->status().label, QStringLiteral("Session expired"));
    EXPECT_TRUE(chip->status().attention);
    EXPECT_EQ(chip->status().actionText, QStringLiteral("Sign in"));
}

TEST_F(WorkspaceShellTest, collapsingTheSidebarNarrowsItAndIsKept)
{
    start({tournament(IdA, QStringLiteral("Spring Open"))});
    auto* sidebar = child(QStringLiteral("workspace-sidebar"));
    const theme::WorkspaceMetrics metrics = theme::metricsOf();
    const NavigationMetrics navigation{metrics.compactControls, qRound(metrics.extraSpacing)};
    EXPECT_EQ(sidebar->width(), sidebarWidth(navigation, false));
    auto* toggle = child<QToolButton>(QStringLiteral("toggle-sidebar"));
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Collapse sidebar"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // Reduced motion: the new width at once.
    ASSERT_TRUE(spinUntil([&] { return sidebar->width() == collapsedSidebarWidth(navigation); }, 2000));
    EXPECT_TRUE(controller->sidebarCollapsed());
    settle();
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Expand sidebar"));
    EXPECT_EQ(m_repository.setting(QStringLiteral("sidebarCollapsed")), core::Json(true));
}

TEST_F(WorkspaceShellTest, metaNOpensTheWizardUnlessThePaletteIsOpen)
{
    start();
    auto* toggle = child<QToolButton>(QStringLiteral("toggle-sidebar"));
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_N, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shell->currentRouteName(), std::nullopt);
    shell->openSearch();
    QTest::keyClick(child<QLineEdit>(QStringLiteral("global-search-input")), Qt::Key_N, Qt::MetaModifier);
    settle();
    EXPECT_EQ(shell->currentRouteName(), std::nullopt);
    shell->closeSearch();
    QTest::keyClick(toggle, Qt::Key_N, Qt::MetaModifier);
    settle();
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/new"));
}

TEST_F(WorkspaceShellTest, footerCountsAndShowMoreBuildsTheNextForty)
{
    start({tournament(IdA, QStringLiteral("Open"), 41)});
    shell->openSearch();
    auto* overlay = child<search::GlobalSearchOverlay>(QStringLiteral("global-search-backdrop"));
    auto* input = child<QLineEdit>(QStringLiteral("global-search-input"));
    QTest::keyClicks(input, QStringLiteral("open player"));
    // The scope chip keeps the entrants alone.
    QTest::mouseClick(child<QPushButton>(QStringLiteral("globalSearchScopePlayers")), Qt::LeftButton);
    EXPECT_EQ(overlay->state().scope(), search::SearchScope::players);
    EXPECT_EQ(child<QLabel>(QStringLiteral("globalSearchCount"))->text(),
              QString::fromUtf16(u"41 results · On this device"));
    auto* more = child<QPushButton>(QStringLiteral("globalSearchShowMore"));
    ASSERT_TRUE(more->isVisible());
    EXPECT_EQ(overlay->state().visibleCount(), 40);
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_EQ(overlay->state().visibleCount(), 80);
    EXPECT_FALSE(more->isVisible());
    // "Clear search" returns to the empty query and keeps the focus in the field.
    QTest::mouseClick(child<QToolButton>(QStringLiteral("globalSearchClearButton")), Qt::LeftButton);
    EXPECT_TRUE(input->text().isEmpty());
    EXPECT_EQ(overlay->state().results().size(), 41);
    EXPECT_TRUE(spinUntil([&] { return input->hasFocus(); }, 2000));
}

TEST_F(WorkspaceShellTest, groupTabsSwitchBetweenTheGroupsOfAnEvent)
{
    const QString event = QStringLiteral("20000000-0000-4000-8000-000000000001");
    core::Tournament a = tournament(IdA, QStringLiteral("Festival"));
    a.eventId = event;
    a.groupName = QStringLiteral("A");
    core::Tournament b = tournament(IdB, QStringLiteral("Festival"));
    b.eventId = event;
    b.groupName = QStringLiteral("B");
    start({a, b, tournament(IdTeam, QStringLiteral("Other"))});
    controller->selectTournament(IdA);
    shell->selectSection(3);
    settle();
    EXPECT_EQ(heading(), QString::fromUtf16(u"Festival · A"));
    ASSERT_TRUE(child(QStringLiteral("group-tabs"))->isVisible());
    EXPECT_NE(child(QStringLiteral("group-tabs-") + event), nullptr);
    auto* tabB = child<QAbstractButton>(QStringLiteral("group-selector-") + IdB);
    ASSERT_NE(tabB, nullptr);
    EXPECT_EQ(child<QAbstractButton>(QStringLiteral("group-selector-") + IdTeam), nullptr);
    // Three groups or fewer: no menu of all groups.
    EXPECT_FALSE(child(QStringLiteral("all-groups"))->isVisible());
    QTest::mouseClick(tabB, Qt::LeftButton);
    settle();
    EXPECT_EQ(controller->selectedTournamentId(), IdB);
    EXPECT_EQ(controller->section(), 3);
    EXPECT_EQ(heading(), QString::fromUtf16(u"Festival · B"));
    // The tabs are kept and only marked anew: the keyboard stays on the tab that switched.
    QPointer<QAbstractButton> tabA = child<QAbstractButton>(QStringLiteral("group-selector-") + IdA);
    ASSERT_NE(tabA, nullptr);
    EXPECT_FALSE(tabA->isChecked());
    tabA->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(spinUntil([&] { return tabA->hasFocus(); }, 2000));
    QTest::keyClick(tabA, Qt::Key_Space);
    settle();
    EXPECT_EQ(controller->selectedTournamentId(), IdA);
    ASSERT_NE(tabA, nullptr);
    EXPECT_EQ(child<QAbstractButton>(QStringLiteral("group-selector-") + IdA), tabA.data());
    EXPECT_TRUE(tabA->isChecked());
    EXPECT_TRUE(tabA->hasFocus());
    EXPECT_FALSE(child<QAbstractButton>(QStringLiteral("group-selector-") + IdB)->isChecked());
    // Outside the tournament sections there is no group bar.
    shell->selectSection(12);
    settle();
    EXPECT_FALSE(child(QStringLiteral("group-tabs"))->isVisible());
    // Nor for a tournament that is no group of an event.
    controller->selectTournament(IdTeam);
    settle();
    EXPECT_FALSE(child(QStringLiteral("group-tabs"))->isVisible());
}

// The workspace lists its tournaments by their random ids; the tabs keep the order of the groups'
// names whatever that list order is, so the same event never shows "Women | Open" in one workspace
// and "Open | Women" in another.
TEST_F(WorkspaceShellTest, groupTabsKeepTheGroupOrderAndOfferEveryGroupInAMenuFromFourOn)
{
    const QString event = QStringLiteral("20000000-0000-4000-8000-000000000001");
    const QStringList names{QStringLiteral("Women"), QStringLiteral("Open"), QStringLiteral("U18"), QStringLiteral("Seniors")};
    QList<core::Tournament> groups;
    for (int i = 0; i < names.size(); ++i) {
        core::Tournament group = tournament(QStringLiteral("10000000-0000-4000-8000-00000000010%1").arg(i), QStringLiteral("Festival"));
        group.eventId = event;
        group.groupName = names[i];
        groups.append(group);
    }
    start(groups);
    const QString women = groups[0].id;
    controller->selectTournament(women);
    shell->selectSection(1);
    settle();
    QStringList shown;
    auto* strip = child(QStringLiteral("group-tabs-") + event);
    ASSERT_NE(strip, nullptr);
    QList<QAbstractButton*> tabs = strip->findChildren<QAbstractButton*>();
    tabs.removeIf([](QAbstractButton* tab) { return !tab->isVisible(); });
    std::sort(tabs.begin(), tabs.end(), [](QAbstractButton* x, QAbstractButton* y) { return x->x() < y->x(); });
    for (QAbstractButton* tab : tabs) {
        shown.append(tab->text());
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Open"), QStringLiteral("Seniors"), QStringLiteral("U18"), QStringLiteral("Women")}));

    auto* all = child<QToolButton>(QStringLiteral("all-groups"));
    ASSERT_TRUE(all->isVisible());
    EXPECT_EQ(all->toolTip(), QStringLiteral("All groups"));
    QStringList menu;
    QString ticked;
    for (QAction* action : all->menu()->actions()) {
        menu.append(action->text());
        if (action->isChecked()) {
            ticked = action->text();
        }
    }
    EXPECT_EQ(menu, shown);
    EXPECT_EQ(ticked, QStringLiteral("Women"));
    all->menu()->actions().at(1)->trigger();
    settle();
    EXPECT_EQ(controller->selectedTournament()->groupName, QStringLiteral("Seniors"));
    EXPECT_EQ(controller->section(), 1);

    // A wide bar names "Manage groups"; a narrow one keeps its icon with the name as tooltip.
    auto* manage = child<QToolButton>(QStringLiteral("manage-groups"));
    EXPECT_EQ(manage->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    shell->resize(640, 800);
    settle();
    EXPECT_EQ(manage->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(manage->toolTip(), QStringLiteral("Manage groups"));
    QTest::mouseClick(manage, Qt::LeftButton);
    settle();
    EXPECT_EQ(shell->currentRouteName(), QStringLiteral("/tournaments/") + event + QStringLiteral("/groups"));
}

TEST_F(WorkspaceShellTest, damagedFeedbackDraftShowsItsSentenceAndAnEmptyForm)
{
    core::Json damaged = account::FeedbackReport().toJson();
    damaged.erase("steps");
    m_repository.writeSetting(QStringLiteral("feedback-draft"), damaged);
    start();
    shell->openFeedbackPage();
    auto* error = child<kit::ErrorNote>(QStringLiteral("feedbackError"));
    ASSERT_NE(error, nullptr);
    ASSERT_TRUE(spinUntil([&] { return error->isVisible(); }, 2000));
    EXPECT_EQ(error->text(), QStringLiteral("The saved draft could not be opened. Try again."));
    EXPECT_TRUE(child<QLineEdit>(QStringLiteral("feedbackSubject"))->text().isEmpty());
}

} // namespace
} // namespace bv::shell
