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

// The spreadsheet-formula guard of every CSV export, applied to each user text before csvField, so
// that the apostrophe ends up inside the quotes. A text gets an apostrophe in front (before any
// leading whitespace, which stays) when its first character that is not whitespace (the blanks, tabs
// and line breaks and the other Unicode spaces) is "=", "+", "@" or "-", or when its very first
// character is a tab, a carriage return or a line feed. Other texts are returned unchanged.
QString guardCsvCell(const QString& text);

} // namespace bv::standings
