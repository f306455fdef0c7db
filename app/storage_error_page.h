#pragma once

#include <QWidget>

namespace bv::app {

// The single page shown instead of the workspace when local storage cannot be opened: the fixed
// sentence followed by the error's own text, selectable, and nothing else to press.
class StorageErrorPage final : public QWidget
{
    Q_OBJECT

public:
    explicit StorageErrorPage(const QString& error, QWidget* parent = nullptr);

    static QString text(const QString& error);
};

} // namespace bv::app
