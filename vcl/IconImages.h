#pragma once
// The images of an icon as the form description stores it (the bytes of a Windows .ico file).
#include <QByteArray>
#include <QImage>
#include <QList>

// Every image of the icon, in the file's order: device-independent bitmaps of 1 to 32 bits per
// pixel with their transparency masks applied, and PNG images. The sizes come from the images
// themselves, so a 256-pixel image (whose directory entry says 0) is read like any other.
// Throws EReadError when the data is no icon or an image cannot be read.
QList<QImage> ReadIconImages(const QByteArray& data);
