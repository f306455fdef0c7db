#pragma once

#include <QByteArray>
#include <QFuture>
#include <QWidget>

#include <functional>

class QProgressBar;
class QTextEdit;

namespace bv::kit {
class ErrorNote;
class KitPage;
} // namespace bv::kit

namespace bv::shell {

// Reads an asset file of the application by its key ("assets/docs/user-manual.md") from the
// assets folder, off the UI thread; fails with LoadError when it cannot be read.
QFuture<QByteArray> readAssetFile(const QString& assetsFolder, const QString& key);

// The page at "/help": the user manual that ships with the application, read once when the page is
// built and shown as selectable text, headings in the large title style, code blocks in monospace.
class UserManualPage final : public QWidget
{
    Q_OBJECT

public:
    // The manual is asked for once, here.
    explicit UserManualPage(QFuture<QByteArray> manual, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool failed() const { return m_failed; }
    // The text shown, one line a paragraph.
    QString shownText() const;
    QTextEdit* textView() const { return m_text; }

signals:
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showManual(const QString& manual);
    void render();
    void fitHeight();

    kit::KitPage* m_page = nullptr;
    QProgressBar* m_progress = nullptr;
    kit::ErrorNote* m_error = nullptr;
    QTextEdit* m_text = nullptr;
    QString m_manual;
    bool m_loading = true;
    bool m_failed = false;
};

} // namespace bv::shell
