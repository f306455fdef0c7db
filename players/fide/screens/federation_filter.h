#pragma once

// The federation filter of the FIDE search: a text field that offers the matching countries as
// the organizer types a country name or a FIDE code, and reports the code once the text names
// one federation (an empty text reports ""; text that names none reports nothing).

#include <QWidget>

#include <optional>

class QCompleter;
class QLineEdit;

namespace bv::players::fide {

// The federation code a filter text names: "" for blank text; the code for a code, an alias, a
// country name or "<country> (<code>)" in any letter case; none otherwise.
std::optional<QString> federationOfFilterText(const QString& text);

class FederationFilterField final : public QWidget
{
    Q_OBJECT

public:
    explicit FederationFilterField(QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    // The last reported code.
    const QString& code() const { return m_code; }
    // Empties the field without reporting (the search resets its filters itself).
    void reset();

signals:
    void federationChosen(const QString& code);

private:
    void apply(const QString& text);

    QLineEdit* m_edit;
    QCompleter* m_completer;
    QString m_code;
};

} // namespace bv::players::fide
