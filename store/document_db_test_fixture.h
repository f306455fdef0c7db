/*
 * Gives the document database's tests plain file access, helpers that turn file content and
 * records into lists a test can compare, and a fixture whose two paths lie in one temporary
 * folder. QTemporaryDir removes that folder when the test object is destroyed.
 */
#pragma once

#include "store/document_db.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The files and the temporary folder of the document database's tests.
namespace bv::store::testing {

inline std::string readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

inline void writeFile(const QString& path, const std::string& content)
{
    QFile file(path);
    // ASSERT_TRUE needs a void function and leaves only this helper, so the calling test goes on
    // after a failed open.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content.data(), static_cast<qint64>(content.size()));
}

inline std::vector<std::string> linesOf(const std::string& content)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const auto nl = content.find('\n', pos);
        // On a last line without a newline, nl is npos and substr stops at the end. "a\n\nb\n"
        // gives "a", "" and "b", with no empty line after the final newline.
        lines.push_back(content.substr(pos, nl - pos));
        pos = nl == std::string::npos ? content.size() : nl + 1;
    }
    return lines;
}

inline std::vector<std::string> keysOf(const std::vector<Record>& records)
{
    std::vector<std::string> keys;
    for (const auto& r : records) {
        keys.push_back(r.key.toText().toStdString());
    }
    return keys;
}

class DocumentDbTest : public ::testing::Test
{
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("brevanto.db")); }
    QString tempPath() const { return m_dir.filePath(QStringLiteral("~brevanto.db")); }
    QTemporaryDir m_dir;
};

} // namespace bv::store::testing
