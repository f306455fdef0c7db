#pragma once

#include <QWidget>

class QListWidget;
class QPlainTextEdit;

namespace bv::app {

// The page at "/licenses": the product name and version, the third-party components the build
// ships and, for the chosen one, its licence notice. The notices are read when the page is shown.
class LicencesPage final : public QWidget
{
    Q_OBJECT

public:
    explicit LicencesPage(QWidget* parent = nullptr);

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();

    QListWidget* m_components = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QStringList m_texts;
    bool m_loaded = false;
};

} // namespace bv::app
