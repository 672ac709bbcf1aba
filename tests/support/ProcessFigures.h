#pragma once
// What the kernel counts of the test's own process, for tests that a reader takes no more than
// it should: the bytes read, the peak memory, the threads.
#include <QByteArray>
#include <QFile>

namespace quorvel {

// A figure of /proc/self/<file>: "rchar" of io (the bytes read so far, from any file), "VmHWM"
// (the peak memory, KiB), "VmRSS" or "Threads" of status. -1 where the kernel keeps none.
inline qint64 processFigure(const char *file, const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/self/") + QLatin1String(file));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(field + ':'))
                return line.mid(field.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

inline qint64 bytesReadByThisProcess() { return processFigure("io", "rchar"); }

// The peak memory starts again from what the process holds (where the kernel allows it), so
// that what earlier tests took does not hide what the next one takes.
inline void restartPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace quorvel
