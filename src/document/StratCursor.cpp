/*
 * Reads a strat's fields in order, either from bytes already in memory or from a
 * RegularFileReader, keeping pos_ and the first error. The file form keeps a window over buffer_
 * that fetch() refills: bytes not yet read move to the front and more is read ahead. expect()
 * raises the read-ahead, so records known to follow arrive in one read. fail() keeps only the
 * first message with its byte offset, and the readers here return an empty or zero value once ok()
 * is false. text() charges every text against one budget for the whole strat.
 */
#include "document/StratCursor.h"

#include "common/CodePage.h"
#include "common/FileHelpers.h"
#include "document/StratFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorvel {

namespace {
// A file is read in pieces of up to this size where the records are sure to need them: a
// large strat takes a few reads, and a small one never more than it holds.
constexpr qint64 kPieceBytes = 64 * 1024;
} // namespace

StratCursor::StratCursor(QByteArrayView data)
    : window_(data), size_(data.size()), textBytesLeft_(kMaxStratTextBytes)
{
}

StratCursor::StratCursor(RegularFileReader &file)
    : file_(&file), size_(file.size()), textBytesLeft_(kMaxStratTextBytes)
{
}

void StratCursor::fail(const QString &why)
{
    // Only the first failure is kept, so the position reported is where reading first went wrong.
    if (error_.isEmpty())
        error_ = why + QStringLiteral(" (at byte %1)").arg(pos_);
}

void StratCursor::expect(qint64 bytes)
{
    // The read-ahead target never shrinks and never passes the end: at pos 100, with bytes 20,
    // later_ 30 and 1000 bytes left, it becomes 150.
    expected_ = std::max(expected_, pos_ + std::min(bytes + later_, left()));
}

bool StratCursor::fetch(qint64 n)
{
    // What is at hand and not read yet moves to the front; the rest comes from the file.
    const qint64 kept = windowStart_ + window_.size() - pos_;
    // At least n and at most what is left. With expected_ 200 KiB ahead, a request of 4 bytes
    // still reads a 64 KiB piece.
    const qint64 want = std::min(left(), std::max(n, std::min(kPieceBytes, expected_ - pos_)));
    // Skipped when no unread bytes remain, for example on the first fetch.
    if (kept > 0)
        std::memmove(buffer_.data(), buffer_.constData() + (pos_ - windowStart_), static_cast<std::size_t>(kept));
    if (buffer_.size() < want)
        buffer_.resize(want);
    windowStart_ = pos_;
    // The window is emptied before the read, so a failed read leaves no stale view behind.
    window_ = {};
    if (!file_->read(buffer_.data() + kept, want - kept)) {
        fail(file_->error());
        return false;
    }
    window_ = QByteArrayView(buffer_.constData(), want);
    return true;
}

QByteArrayView StratCursor::refused(const char *what)
{
    // Only the first error is recorded; a later call just returns the empty view.
    if (ok())
        fail(QStringLiteral("the file ends inside %1").arg(QLatin1String(what)));
    return {};
}

float StratCursor::f32(const char *what)
{
    const std::uint32_t bits = u32(what);
    float v;
    std::memcpy(&v, &bits, 4);
    // A NaN or infinite value fails the read and gives 0 in its place.
    if (ok() && !std::isfinite(v)) {
        fail(QStringLiteral("a number in %1 is not finite").arg(QLatin1String(what)));
        return 0;
    }
    return v;
}

QString StratCursor::fixed(qint64 n, const char *what) { return fromAnsi(bytes(n, what)); }

QString StratCursor::text(const char *what)
{
    const std::uint16_t n = u16(what);
    // The budget is checked before the bytes are taken, so an oversized length fails even when the
    // file holds that many bytes.
    if (ok() && n > textBytesLeft_) {
        fail(QStringLiteral("texts, links and markers of more than %1 bytes in all, more than a strat holds")
                 .arg(kMaxStratTextBytes));
        return {};
    }
    textBytesLeft_ -= n;
    const QByteArrayView b = bytes(n, what);
    // With keepTexts_ off, the bytes are still consumed and counted; only the conversion is
    // skipped.
    return keepTexts_ ? fromAnsi(b) : QString();
}

void StratCursor::checkSavedTexts(int texts, int markers)
{
    // The total counts the bytes read so far plus what a save adds for the text and marker counts
    // given.
    if (ok() && savedTextBytes(kMaxStratTextBytes - textBytesLeft_, texts, markers) > kMaxStratTextBytes)
        fail(QStringLiteral("texts, links and markers of more than %1 bytes in all with the \"0\" a save writes "
                            "for no texts or no markers, more than a strat holds")
                 .arg(kMaxStratTextBytes));
}

std::int16_t StratCursor::count(qint64 minRecordBytes, const char *what)
{
    const std::int16_t n = i16(what);
    if (!ok())
        return 0;
    if (n < 0) {
        fail(QStringLiteral("negative count in %1").arg(QLatin1String(what)));
        return 0;
    }
    // One more record than the count must fit in what is left: with n 10 and a minimum of 8 bytes,
    // 88 bytes must remain, so 80 fails.
    if ((qint64(n) + 1) * minRecordBytes > left()) {
        fail(QStringLiteral("count in %1 exceeds the file").arg(QLatin1String(what)));
        return 0;
    }
    return n;
}

} // namespace quorvel
