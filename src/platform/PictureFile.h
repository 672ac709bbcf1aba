#pragma once
// The one way the program reads a picture it loads by name: an overview, the preview in the
// overview choice, the pictures of Bin/. Only a regular file is read: a pipe, a device, a
// folder or a link to one is refused at once, never waited on. A picture that is there but
// larger than Qt's image allocation limit is told apart from one that is missing or damaged.

#include <QPixmap>
#include <QSize>
#include <QString>

namespace quorvel {

struct PictureRead {
    QPixmap picture; // null when the file is not a picture that can be shown
    QSize tooLarge;  // the picture's size when it is over Qt's image allocation limit
};

PictureRead readPicture(const QString &path);

} // namespace quorvel
