/*
 * Loads icon pictures from one folder and keeps each under its relative path, so the disk is read
 * once per name. The picture, marker and cursor lookups only build a relative path and go through
 * load.
 */
#include "board/IconStore.h"

#include "common/ProgramFolder.h"
#include "platform/PictureFile.h"
#include "playback/IconPicture.h"

namespace quorvel {

// An empty folder falls back to the program's Bin/Icons folder.
IconStore::IconStore(const QString &folder)
    : folder_(folder.isEmpty() ? programFolder() + QStringLiteral("/Bin/Icons") : folder)
{
}

QPixmap IconStore::load(const QString &relative) const
{
    auto it = cache_.constFind(relative);
    if (it != cache_.constEnd())
        return *it;
    // Whatever readPicture hands back is cached, a null pixmap included, so a missing file is not
    // tried again.
    const QPixmap pixmap = readPicture(folder_ + QLatin1Char('/') + relative).picture;
    cache_.insert(relative, pixmap);
    return pixmap;
}

QPixmap IconStore::picture(const IconPicture &picture) const
{
    // A picture with no valid size gets a null pixmap without touching the cache.
    if (!iconPictureSize(picture).isValid())
        return QPixmap();
    return load(pictureSetName(picture) + QLatin1Char('/') + QString::number(picture.element) + QStringLiteral(".png"));
}

QPixmap IconStore::marker() const
{
    return load(QStringLiteral("picMarker.png"));
}

QPixmap IconStore::cursor(int index) const
{
    return load(QStringLiteral("imgIco/%1.png").arg(index));
}

} // namespace quorvel
