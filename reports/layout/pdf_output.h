#pragma once

// A laid-out document written as PDF with Qt's PDF writer: the fonts embedded (subsets of the
// TrueType files), then the information dictionary, the link annotations and the exact page sizes
// added.

#include <QByteArray>

namespace bv::reports::layout {

class ReportLayout;

// The PDF bytes of the document. Runs on any thread. Throws core::StateError "The PDF could not be
// written." when the writer fails or the document has no page, and core::FormatError from
// completing the file.
QByteArray writePdf(const ReportLayout& document);

} // namespace bv::reports::layout
