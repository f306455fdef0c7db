#pragma once

// The CSV writer of every export: fields quoted only when they must be, rows joined by CR LF with no
// line end after the last, and the spreadsheet-formula guard for user texts. files::saveExportFile
// writes the text, with a byte-order mark where the export asks for one.

#include <QString>
#include <QStringList>

namespace bv::standings {

// One CSV field: enclosed in double quotes, with each double quote doubled, only when it holds a
// comma, a double quote, a carriage return or a line feed.
QString csvField(const QString& text);
// The fields of one CSV row, each as csvField, joined by commas.
QString csvRow(const QStringList& fields);
// The rows (each already made by csvRow) separated by CR LF, with no line end after the last.
QString csvDocument(const QStringList& rows);
// A point value in its shortest round-trip form, always with a decimal part ("10.0", "7.5").
QString formatCsvNumber(double value);

// A user text that a spreadsheet would take for a formula gets an apostrophe in front: one that
// begins, after any whitespace (including the Unicode spaces and line breaks), with "=", "+", "@",
// "-", a tab or a carriage return. Other texts are returned unchanged. Applied before csvField, so
// the apostrophe ends up inside the quotes.
QString guardCsvFormula(const QString& text);

// The accounts export's guard, which reads a tab or carriage return as a formula start only as the
// very first character: an apostrophe in front of a text whose first character that is not
// whitespace is "=", "+", "@" or "-", or whose first character is a tab, a carriage return or a
// line feed. The apostrophe goes before any leading whitespace, which stays.
QString guardCsvCell(const QString& text);

} // namespace bv::standings
