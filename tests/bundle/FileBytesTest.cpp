#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "FileBytes.h"

using namespace bundle;

TEST(FileBytes, RoundTripsEveryByteExactly)
{
    QTemporaryDir dir;
    const auto path = QDir(dir.path()).filePath("bytes").toStdString();
    Bytes bytes;
    for (int b = 255; b >= 0; --b)
        bytes.push_back(static_cast<std::uint8_t>(b));
    bytes.push_back('\r');
    bytes.push_back('\n');
    ASSERT_TRUE(writeFileBytesAtomically(path, bytes));
    EXPECT_EQ(readFileBytes(path), bytes);

    ASSERT_TRUE(writeFileBytesAtomically(path, {}));
    EXPECT_EQ(readFileBytes(path), Bytes{});
}

TEST(FileBytes, MissingFileOrFolderGivesNothing)
{
    QTemporaryDir dir;
    const QString missingFolder = QDir(dir.path()).filePath("missing");
    EXPECT_FALSE(readFileBytes((missingFolder + "/file").toStdString()));
    EXPECT_FALSE(readFileBytes(dir.path().toStdString()));  // a folder is no file
    EXPECT_FALSE(writeFileBytesAtomically((missingFolder + "/file").toStdString(), {1, 2, 3}));
    EXPECT_FALSE(QFileInfo::exists(missingFolder));
}
