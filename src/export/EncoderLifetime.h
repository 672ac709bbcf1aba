#pragma once
// How an encoder opens, closes and, where it cannot be closed, is kept: the rules that hold
// for every encoder the video export opens, whichever writer opens it.

struct AVCodec;
struct AVCodecContext;

namespace quorvel {

// Opens an encoder, leaving the opening thread's scheduling as it was.
int openEncoder(AVCodecContext *c, const AVCodec *codec);
// Closes an encoder (nothing when *codec is null) and gives what its threads took back.
void closeEncoder(AVCodecContext **codec);
// Keeps an encoder that could not be told the end of its stream open for the rest of the process.
void keepUnclosed(AVCodecContext *codec);
// True while an encoder is kept so.
bool anEncoderIsKept();

} // namespace quorvel
