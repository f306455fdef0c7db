#pragma once

#include <QString>
#include <QStringList>

namespace bv::players::fide {

// Accents, hooks, strokes and ligatures of Latin letters replaced by plain letters ("Dvořák" to
// "Dvorak", "Æ" to "AE"), unit by unit; combining marks are dropped, so a name written with
// combining accents folds like its precomposed form.
QString foldDiacritics(const QString& text);

// The form in which names are searched: diacritics folded, lower case, every run of characters
// that are neither letters nor digits replaced by one space, trimmed. "Müller-Lüdenscheidt, Hans"
// gives "muller ludenscheidt hans".
QString foldFideSearchName(const QString& name);

// The distinct words of a folded name, in first-seen order.
QStringList foldedNameWords(const QString& folded);

// A key whose ascending order is the descending order of the text: every UTF-16 unit u becomes
// 0xFFFF - u, and U+FFFF is appended so that a text sorts after every longer text that it begins.
QString descendingSortKey(const QString& text);

} // namespace bv::players::fide
