/*
 * Tests how the colour preference is read and followed, and how the host passes changes on. A
 * private bus daemon carries a fake portal on one connection and the scheme under test on another,
 * so real D-Bus messages travel between them. Tests that need the daemon are skipped where it
 * cannot start. The value table and the host test need no bus.
 */
#include "runner/colour_scheme.h"

#include "runner/portal_colour_scheme.h"
#include "runner/runner_host.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace bv::runner {
namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString AppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString ColourSchemeKey = QStringLiteral("color-scheme");

// A message bus of the test's own, so no desktop session is needed or disturbed.
class PrivateBus
{
public:
    ~PrivateBus()
    {
        // Qt keeps connections by name and returns an existing one when the name is used again.
        // Without this, the next test would get a connection to this daemon instead of its own.
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
    }

    // Empty when no bus daemon can be started here.
    QString start()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty()) {
            return {};
        }
        // With --nofork the daemon stays the child process that the destructor terminates. It
        // prints its address to standard output, where it is read below.
        m_daemon.start(daemon,
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(5000)) {
            return {};
        }
        // Waits for a whole line, since the address may arrive in pieces. The loop also ends when
        // nothing comes for five seconds or the daemon exits. The line read is then empty and the
        // caller skips its test.
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
        }
        return QString::fromUtf8(m_daemon.readLine()).trimmed();
    }

private:
    QProcess m_daemon;
};

// The desktop portal's settings interface, answering on its own thread as a real portal does in its
// own process (the scheme under test reads it with a blocking call).
class FakePortal final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // Atomic because the test's thread sets it while the portal's thread reads it.
    std::atomic<uint> scheme{0};

public slots:
    // Older portals wrap the value in a second variant; the reader must unwrap both.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        const uint value = group == AppearanceGroup && key == ColourSchemeKey ? scheme.load() : 0;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(value))));
    }
};

// Offers the fake portal under the real service name and path for as long as the object lives.
class PortalOnBus
{
public:
    explicit PortalOnBus(const QString& address, uint scheme)
        : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("portal")))
    {
        m_portal.scheme = scheme;
        // The portal moves to its thread before it is registered, so calls are answered there. On
        // the test's thread, the scheme's blocking read would hold up the very thread that has to
        // answer it.
        m_portal.moveToThread(&m_thread);
        m_thread.start();
        m_bus.registerService(PortalService);
        m_bus.registerObject(PortalPath, &m_portal, QDBusConnection::ExportAllSlots);
    }
    ~PortalOnBus()
    {
        // The portal leaves the bus first, so no new call reaches it. Its thread then ends before
        // the members are destroyed.
        m_bus.unregisterObject(PortalPath);
        m_thread.quit();
        m_thread.wait();
    }

    // Sends only the signal and leaves the value that Read() returns as it was. The extra
    // QDBusVariant makes the third argument a D-Bus variant, as the receiving slot's signature
    // requires.
    void announce(const QString& group, const QString& key, const QVariant& value)
    {
        QDBusMessage signal =
            QDBusMessage::createSignal(PortalPath, SettingsInterface, QStringLiteral("SettingChanged"));
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    QThread m_thread;
    FakePortal m_portal;
};

TEST(PortalColourScheme, followsThePortalsColourSchemeWhileRunning)
{
    PrivateBus daemon;
    const QString address = daemon.start();
    if (address.isEmpty()) {
        GTEST_SKIP() << "No D-Bus daemon can be started here, so no portal can be offered.";
    }
    PortalOnBus portal(address, 1);
    PortalColourScheme scheme(QDBusConnection::connectToBus(address, QStringLiteral("program")), true);
    EXPECT_TRUE(scheme.prefersDark());
    QSignalSpy changes(&scheme, &ColourScheme::changed);

    // The scheme started dark, so 2 (light) is a real change and must emit exactly one signal.
    portal.announce(AppearanceGroup, ColourSchemeKey, 2u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 1; }, 5000));
    EXPECT_FALSE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(scheme.prefersDark());

    // Other settings and a repeated value change nothing; "no preference" falls back to the palette,
    // which here is dark. The last announcement proves that the ones before it were delivered.
    portal.announce(AppearanceGroup, QStringLiteral("accent-color"), 1u);
    portal.announce(QStringLiteral("org.gnome.desktop.interface"), ColourSchemeKey, 1u);
    portal.announce(AppearanceGroup, ColourSchemeKey, 2u);
    portal.announce(AppearanceGroup, ColourSchemeKey, 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes.count() == 2; }, 5000));
    EXPECT_TRUE(changes.at(1).at(0).toBool());
    EXPECT_TRUE(scheme.prefersDark());
}

TEST(PortalColourScheme, withoutAPortalThePaletteDecides)
{
    PrivateBus daemon;
    const QString address = daemon.start();
    if (address.isEmpty()) {
        GTEST_SKIP() << "No D-Bus daemon can be started here.";
    }
    // The bus works but nobody owns the portal's name, so the read fails and each fallback value
    // must come through unchanged.
    const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("program"));
    EXPECT_TRUE(PortalColourScheme(bus, true).prefersDark());
    EXPECT_FALSE(PortalColourScheme(bus, false).prefersDark());
    // Without any bus at all the fallback decides as well.
    EXPECT_TRUE(PortalColourScheme(QDBusConnection(QStringLiteral("none")), true).prefersDark());
}

TEST(PortalColourScheme, readsWhatEachPortalValueStates)
{
    struct Case
    {
        QVariant value;
        std::optional<bool> expected;
    };
    // Covers both stated preferences, numbers that state none, one and two layers of wrapping,
    // text that is no number and an empty value.
    const std::vector<Case> cases = {
        {QVariant(1u), true},
        {QVariant(2u), false},
        {QVariant(0u), std::nullopt},
        {QVariant(7u), std::nullopt},
        {QVariant::fromValue(QDBusVariant(QVariant(1u))), true},
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(2u))))), false},
        {QVariant(QStringLiteral("dark")), std::nullopt},
        {QVariant(), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortalColourScheme::preferenceOf(c.value), c.expected) << qPrintable(c.value.toString());
    }
}

// A scheme that a test changes by hand.
class ManualColourScheme final : public ColourScheme
{
public:
    ManualColourScheme()
        : ColourScheme(false, nullptr)
    {
    }
    void set(bool dark) { setPrefersDark(dark); }
};

TEST(RunnerHost, tellsAppearanceListenersOfChangesWhileTheirContextLives)
{
    ManualColourScheme scheme;
    RunnerHost host(scheme);
    EXPECT_FALSE(host.prefersDarkAppearance());

    std::vector<bool> kept;
    std::vector<bool> dropped;
    bool sawNewValue = false;
    QObject keptContext;
    // Held by pointer so that the test can end this context while the host lives on.
    auto droppedContext = std::make_unique<QObject>();
    host.addAppearanceListener(&keptContext, [&](bool dark) {
        kept.push_back(dark);
        sawNewValue = host.prefersDarkAppearance() == dark;
    });
    host.addAppearanceListener(droppedContext.get(), [&](bool dark) { dropped.push_back(dark); });

    // The second call repeats the value and must notify nobody. After the context is gone, the
    // change to false reaches only the kept listener, which gives {true, false} against {true}.
    scheme.set(true);
    scheme.set(true);
    droppedContext.reset();
    scheme.set(false);

    EXPECT_EQ(kept, (std::vector<bool>{true, false}));
    EXPECT_EQ(dropped, (std::vector<bool>{true}));
    EXPECT_TRUE(sawNewValue);
    EXPECT_FALSE(host.prefersDarkAppearance());
}

} // namespace
} // namespace bv::runner

#include "colour_scheme_test.moc"
