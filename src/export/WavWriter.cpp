/*
 * Streams PCM sound into a WAV file of one data chunk. open writes a 44-byte header with zero
 * sizes, append writes only whole sample frames and holds back a partial one, and finish seeks
 * back to rewrite the header with the real data size. The calls go open, any number of appends,
 * then finish or abandon. A failure records its reason and closes the file, so each later call
 * returns false.
 */
#include "export/WavWriter.h"

#include "common/FileHelpers.h"

#include <QDir>
#include <QtEndian>

#include <fcntl.h>
#include <unistd.h>

namespace quorvel {

namespace {

// 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header.
constexpr int kHeaderSize = 44;
// The RIFF sizes are 32-bit.
constexpr qint64 kMaxData = 0xFFFFFFFFLL - (kHeaderSize - 8);

void put32(char *p, quint32 v) { qToLittleEndian(v, p); }
void put16(char *p, quint16 v) { qToLittleEndian(v, p); }

QByteArray header(const PcmFormat &f, quint32 dataBytes)
{
    QByteArray h(kHeaderSize, '\0');
    char *p = h.data();
    memcpy(p, "RIFF", 4);
    // The RIFF size counts everything after its own first 8 bytes: 1000 data bytes give 1036.
    put32(p + 4, dataBytes + kHeaderSize - 8);
    memcpy(p + 8, "WAVEfmt ", 8);
    // A plain PCM fmt chunk is 16 bytes long.
    put32(p + 16, 16);
    put16(p + 20, 1); // PCM
    put16(p + 22, quint16(f.channels));
    put32(p + 24, quint32(f.sampleRate));
    put32(p + 28, quint32(f.bytesPerSecond()));
    put16(p + 32, quint16(f.blockAlign()));
    put16(p + 34, quint16(f.bitsPerSample));
    memcpy(p + 36, "data", 4);
    put32(p + 40, dataBytes);
    return h;
}

} // namespace

bool WavWriter::fail(const QString &why)
{
    error_ = why;
    file_.close();
    return false;
}

bool WavWriter::open(const QString &path, const PcmFormat &format)
{
    format_ = format;
    data_ = 0;
    pending_.clear();
    error_.clear();
    // A file of the work folder's own: never through a link, never into a pipe or a device.
    QString why;
    // O_TRUNC empties an existing file, so opening it again starts over.
    const int fd = openRegularForWriting(path, O_TRUNC, FollowLinks::No, &why);
    if (fd < 0)
        return fail(QDir::toNativeSeparators(path) + QStringLiteral(": ") + why);
    // From here on the QFile owns fd and closes it. Only when this open fails is fd closed by
    // hand.
    if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file_.errorString());
    }
    if (file_.write(header(format_, 0)) != kHeaderSize)
        return fail(file_.errorString());
    return true;
}

bool WavWriter::append(const QByteArray &pcm)
{
    if (!file_.isOpen())
        return false;
    pending_.append(pcm);
    // Only whole frames go out: with blockAlign 4 (16-bit stereo) and 10 bytes pending, 8 are
    // written and 2 wait for the next call.
    const qsizetype whole = pending_.size() - pending_.size() % format_.blockAlign();
    if (whole == 0)
        return true;
    // The check comes before the write, so the file never holds more data than the header can
    // state.
    if (data_ + whole > kMaxData)
        return fail(QStringLiteral("The sound file is full."));
    if (file_.write(pending_.constData(), whole) != whole)
        return fail(file_.errorString());
    data_ += whole;
    pending_.remove(0, whole);
    return true;
}

bool WavWriter::finish()
{
    if (!file_.isOpen())
        return false;
    // A partial frame still in pending_ is not written. data_ never passes kMaxData, so the cast
    // to quint32 keeps the value.
    if (!file_.seek(0) || file_.write(header(format_, quint32(data_))) != kHeaderSize || !file_.flush())
        return fail(file_.errorString());
    file_.close();
    return true;
}

// Closes without rewriting the header, so the file keeps zero sizes.
void WavWriter::abandon() { file_.close(); }

} // namespace quorvel
