#include "export/EncoderLifetime.h"

#include <mutex>
#include <vector>

#include <pthread.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace quorvel {

namespace {

// Encoders open and close one at a time: SVT-AV1 keeps state shared by all its encoders, which
// one closing frees while another opening writes it (a use after free, seen with several encoders
// side by side). Only opening and closing wait; encoding runs side by side.
std::mutex &openAndCloseLock()
{
    static std::mutex lock;
    return lock;
}

// An SVT-AV1 encoder that could not be told the end of its stream would never return from
// being closed: it is kept open, idle, for the rest of the process, so that the work that
// used it can end. Each holds hundreds of megabytes and threads, so while one is kept no other
// of its kind opens (the program runs one such encoder at a time, so no second one gets here).
// The list is never freed, so a leak check sees the encoder still held.
struct KeptEncoders {
    std::mutex lock;
    std::vector<AVCodecContext *> codecs;
};

KeptEncoders &kept()
{
    static auto *encoders = new KeptEncoders;
    return *encoders;
}

} // namespace

// Closes an encoder and gives what it took back to the system. An encoder's threads allocate
// from heaps of their own, which the C library keeps, freed, after the threads have gone:
// SVT-AV1 leaves hundreds of megabytes so, held while the program idles, until the next video
// reuses them. Trimming them changes nothing of what any encoder writes.
void closeEncoder(AVCodecContext **codec)
{
    if (!*codec)
        return;
    {
        const std::lock_guard one(openAndCloseLock());
        avcodec_free_context(codec);
    }
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// Opens an encoder, leaving the scheduling of the thread that opens it as it was. SVT-AV1 makes
// that thread a real-time one where it may (a program run as root); the threads started from it
// later would inherit that, and their waits, spun, would keep the processors from the rest.
int openEncoder(AVCodecContext *c, const AVCodec *codec)
{
    int policy = SCHED_OTHER;
    sched_param param{};
    const bool known = pthread_getschedparam(pthread_self(), &policy, &param) == 0;
    int rc;
    {
        const std::lock_guard one(openAndCloseLock());
        rc = avcodec_open2(c, codec, nullptr);
    }
    if (known)
        pthread_setschedparam(pthread_self(), policy, &param);
    return rc;
}

void keepUnclosed(AVCodecContext *codec)
{
    KeptEncoders &k = kept();
    const std::lock_guard locker(k.lock);
    k.codecs.push_back(codec);
}

bool anEncoderIsKept()
{
    KeptEncoders &k = kept();
    const std::lock_guard locker(k.lock);
    return !k.codecs.empty();
}

} // namespace quorvel
