// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <FLAC/stream_decoder.h>
#include <string>

// The decoder's troubles in words for the log, with where in the audio they
// happened (dSeconds into the file), in place of libFLAC's internal names.

// "The file is damaged: lost sync at 1:23."
std::string DamageText(FLAC__StreamDecoderErrorStatus nStatus, double dSeconds);

// "Decoding stopped at 1:23: the file is damaged."
std::string DecoderStopText(FLAC__StreamDecoderState nState, double dSeconds);
