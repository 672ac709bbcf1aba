#include "platform/PictureFile.h"

#include "common/FileHelpers.h"

#include <QFile>
#include <QImageReader>

#include <limits>

#include <unistd.h>

namespace quorvel {

PictureRead readPicture(const QString &path)
{
    PictureRead out;
    // The decoder reads only what the picture holds, so the file's size needs no bound of its
    // own; Qt's allocation limit bounds what the picture claims.
    RegularFileReader file;
    if (!file.open(path, std::numeric_limits<qint64>::max()))
        return out;
    QFile device;
    if (const int fd = file.release(); !device.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return out;
    }
    QImageReader reader(&device);
    const QSize size = reader.size();
    if (QImage image = reader.read(); !image.isNull()) {
        out.picture = QPixmap::fromImage(std::move(image));
        return out;
    }
    const qint64 limit = qint64(QImageReader::allocationLimit()) << 20;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit)
        out.tooLarge = size;
    return out;
}

} // namespace quorvel
