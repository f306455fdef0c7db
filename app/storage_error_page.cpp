/*
 * Builds a page around one centred, word-wrapped label that shows a fixed sentence followed by the
 * caller's error. The constructor gives the page its own palette and takes the wording from the
 * static text(), which needs no page to exist.
 */
#include "app/storage_error_page.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

namespace bv::app {

StorageErrorPage::StorageErrorPage(const QString& error, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("storageErrorPage"));
    // Always the light look: the appearance settings live in the storage that failed to open.
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xf7));
    light.setColor(QPalette::WindowText, QColor(0x1b, 0x1c, 0x1a));
    setPalette(light);
    setAutoFillBackground(true);

    auto* label = new QLabel(text(error), this);
    label->setObjectName(QStringLiteral("storageErrorLabel"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The error can hold any characters; Qt's default format would guess, and could render markup
    // in it as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

QString StorageErrorPage::text(const QString& error)
{
    return QStringLiteral("Brevanto could not open local storage.\nKeep this app\u2019s data and try reopening it.\n\n")
        + error;
}

} // namespace bv::app
