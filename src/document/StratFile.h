#pragma once
// The binary strat file (.qvl): little-endian, no signature, eight sections in a fixed order.
//
//   1 overview name (16 bytes, blank-padded)   5 path colours  (i16 n, n + 1 x i32)
//   2 title         (32 bytes, blank-padded)   6 movements     (i16 n, n + 1 movement records)
//   3 objects  (i16 n, n + 1 x 10 bytes)       7 links         (i16 n, n + 1 link records)
//   4 texts    (i16 n, n + 1 text records)     8 markers       (i16 n, n + 1 text records)
//
// An auto-save holds all eight, its marker section a count of 0 when the board has no markers
// (a file that ends after section 7 reads as one with no markers); files of the older format
// have 16-byte steps and no section 8, and may hold bytes after section 7. Readers check every count and length against
// the bytes left before allocating, never read past the last record, and leave the caller's
// records untouched on any error.

#include "document/StratTypes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace quorvel {

class RegularFileReader;

constexpr int kOverviewFieldBytes = 16;
constexpr int kTitleFieldBytes = 32;
constexpr int kMaxTextBytes = 65535;
// The text bytes a save of a strat writes (savedTextBytes): its texts, links and markers, and the
// "0" a save writes in place of no texts and of no markers. A person's strat holds a few
// kilobytes (a board of 1,000 texts of 1,000 letters, one megabyte) and the board draws at most
// 2^18 of their characters, so this is 64 times that; without it a file of 32,767 texts of
// 65,535 bytes claims 2 GB (as a sparse file, or zipped, it takes almost no room). The two bytes
// over 16 MiB are the room for those "0"s: a strat of 16 MiB of texts, links and markers that has
// no text or no marker (an older strat, an auto-save) saves, and its save opens.
constexpr qint64 kMaxStratTextBytes = (qint64(1) << 24) + 2;
// A board plays at most this many movements, and no strat the program writes holds more.
constexpr int kMaxStratMovements = 100;

// The bytes of a strat's text, link and marker records 0 to their counts, as the writer stores
// their texts.
qint64 stratTextBytes(const StratDocument &doc);
// The text bytes a save writes of a strat whose text, link and marker records hold recordBytes
// and whose text and marker sections count `texts` and `markers` (0 for a file without markers):
// those, and a "0" for each of the two sections that has none (makeSavePlaceholders). The
// writer, the readers and the boxes all hold a strat to kMaxStratTextBytes of it, so a strat
// that opens saves and a saved strat opens.
qint64 savedTextBytes(qint64 recordBytes, int texts, int markers);

enum class StratSections {
    All,           // sections 1 to 8: a saved strat
    WithoutMarkers // sections 1 to 7: a file that reads as one with no markers
};

struct StratReadResult {
    bool ok = false;
    QString error;        // what was wrong, for the debug log and tests
    qsizetype offset = 0; // where reading stopped
    bool hadMarkers = false;
    explicit operator bool() const { return ok; }
};

// Reads a current-format strat. A file that ends cleanly where section 8 would start (an
// auto-save) reads with no markers; any other early end is an error. A file (just opened) is
// read only as far as its records go and must not change while it is read.
StratReadResult readStrat(QByteArrayView data, StratDocument &out);
StratReadResult readStrat(RegularFileReader &file, StratDocument &out);
StratReadResult readStratFile(const QString &path, StratDocument &out);

// Reads an older-format strat: 16-byte steps, no section 8. Refuses what no program writes and
// the older layout makes of a current strat: a speed that is a whole number's bits, a step array
// with no elements, a link in the unused link record 0. Bytes after section 7 may be the tail of
// a longer file that an older save wrote over, and are read only to refuse a strat of the current
// format: one that the older layout reads only in part, and the current layout to its last byte,
// markers included, with no speed that is a whole number's bits. out.strat.tMovimentos holds the
// elements 0 to iMovs, all zero.
StratReadResult readOldStrat(QByteArrayView data, OldStratDocument &out);
StratReadResult readOldStrat(RegularFileReader &file, OldStratDocument &out);
StratReadResult readOldStratFile(const QString &path, OldStratDocument &out);

// The detail text of a refused strat for the user: the file's name and what was wrong.
QString stratErrorDetails(const QString &path, const QString &error);

// The older steps become current ones at ground level with no facing; each converted
// movement holds the elements 0 to the old upper bound, element 0 zero.
void convertOldMovements(OldStratDocument &old);

// The placeholders a save makes (the board keeps them afterwards): a text, a marker (unless
// withMarkers is false, as for an auto-save) and a movement with its colour when there are
// none, and the object record 0 when there are no objects.
void makeSavePlaceholders(StratDocument &doc, bool withMarkers = true);

// The file's bytes. Fails (empty result, *error set) for a text of 65,536 bytes or more, texts
// whose savedTextBytes are over kMaxStratTextBytes (an auto-save without markers counts the "0"
// its next save adds), more than kMaxStratMovements movements or a non-finite coordinate or
// velocity, which no reader would take back.
QByteArray writeStrat(const StratDocument &doc, StratSections sections = StratSections::All,
                      QString *error = nullptr);
// Writes the file atomically: a failed write leaves an existing file whole and returns false.
bool writeStratFile(const QString &path, const StratDocument &doc,
                    StratSections sections = StratSections::All, QString *error = nullptr);

} // namespace quorvel
