#include "FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

namespace bundle {

namespace {
// Paths are byte strings on this system; decodeName keeps names that are not UTF-8 intact.
QString qtPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}
}  // namespace

std::optional<Bytes> readFileBytes(const std::string& path)
{
    QFile file(qtPath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return Bytes(bytes.begin(), bytes.end());
}

bool writeFileBytesAtomically(const std::string& path, const Bytes& bytes)
{
    // QSaveFile writes a temporary file in the target's folder and renames it over the
    // target on commit; it fails, creating nothing, when that folder is missing.
    QSaveFile file(qtPath(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

}  // namespace bundle
