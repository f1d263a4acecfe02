// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// A private HOME and XDG folders for the fuzzer's whole run, so no input is
// ever read from or written to the user's own files.
const std::string& FuzzHome();

// Writes the input as the file strPath (replacing the last input's file).
void WriteInputFile(const std::string& strPath, const uint8_t* pData, size_t nSize);

// Message boxes answer OK at once: a reader may show one for bad input.
void AnswerMessageBoxesWithOk();
