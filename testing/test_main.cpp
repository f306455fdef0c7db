#include <QLocale>
#include <QProcessEnvironment>
#include <QStringList>
#include <QtGlobal>

#if BV_TEST_GUI
#include <QApplication>
#include <QFont>
#include <QPalette>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

#include <optional>

namespace {

// What a test may change for the whole process and must give back: the environment, the default
// locale and, with widgets, the application's palette, font and style sheet (a theme installs all
// three). A test that leaves one changed passes alone and breaks a later test of the same process,
// so it fails here, by name, and the state is put back for the tests after it.
struct ApplicationState
{
    QStringList environment;
    QLocale locale;
#if BV_TEST_GUI
    QPalette palette;
    QFont font;
    QString styleSheet;
#endif

    static ApplicationState now()
    {
        ApplicationState state;
        state.environment = QProcessEnvironment::systemEnvironment().toStringList();
        state.environment.sort();
        state.locale = QLocale();
#if BV_TEST_GUI
        state.palette = QApplication::palette();
        state.font = QApplication::font();
        state.styleSheet = qApp->styleSheet();
#endif
        return state;
    }

    // What differs from the other state, one name per part.
    QStringList changesFrom(const ApplicationState& before) const
    {
        QStringList changes;
        if (environment != before.environment) {
            changes.append(QStringLiteral("the environment"));
        }
        if (locale != before.locale) {
            changes.append(QStringLiteral("the default locale"));
        }
#if BV_TEST_GUI
        if (!(palette == before.palette)) {
            changes.append(QStringLiteral("the application palette"));
        }
        if (font != before.font) {
            changes.append(QStringLiteral("the application font"));
        }
        if (styleSheet != before.styleSheet) {
            changes.append(QStringLiteral("the application style sheet"));
        }
#endif
        return changes;
    }

    void restore() const
    {
        const QProcessEnvironment current = QProcessEnvironment::systemEnvironment();
        QProcessEnvironment wanted;
        for (const QString& entry : environment) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            wanted.insert(entry.left(equals), entry.mid(equals + 1));
        }
        for (const QString& name : current.keys()) {
            if (!wanted.contains(name)) {
                qunsetenv(name.toLocal8Bit().constData());
            }
        }
        for (const QString& name : wanted.keys()) {
            if (current.value(name) != wanted.value(name) || !current.contains(name)) {
                qputenv(name.toLocal8Bit().constData(), wanted.value(name).toLocal8Bit());
            }
        }
        QLocale::setDefault(locale);
#if BV_TEST_GUI
        qApp->setStyleSheet(styleSheet);
        QApplication::setPalette(palette);
        QApplication::setFont(font);
#endif
    }
};

class ApplicationStateCheck final : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_before = ApplicationState::now(); }

    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (!m_before) {
            return;
        }
        const QStringList changes = ApplicationState::now().changesFrom(*m_before);
        if (!changes.isEmpty()) {
            ADD_FAILURE() << "The test left " << changes.join(QStringLiteral(", ")).toStdString()
                          << " changed; it must give back what it changes for the whole process.";
            m_before->restore();
        }
        m_before.reset();
    }

private:
    std::optional<ApplicationState> m_before;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    // After the printer: listeners hear of a test's end in reverse order, so the check's failure is
    // part of the test's result when the printer reports it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationStateCheck);
    return RUN_ALL_TESTS();
}
