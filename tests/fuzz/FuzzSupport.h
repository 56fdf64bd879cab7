#pragma once

// What every fuzzing harness shares: a Qt application object, a home of its own (so no run
// reads or writes the real one) and a scratch folder emptied before every input.

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zanvo_fuzz {

// Sets up the process once, from LLVMFuzzerInitialize: HOME and the XDG folders point into a
// temporary folder (inside $ZANVO_FUZZ_SCRATCH when set) that lives as long as the process.
void InitProcess(int *argc, char ***argv);

// A fresh, empty scratch folder for the current input (the same path every time).
QString Scratch();

// Writes the bytes to the file; aborts when that fails, since a harness that cannot write its
// input tests nothing.
void WriteFile(const QString &fileName, QByteArrayView bytes);

// The bytes of the input as a view.
inline QByteArrayView Input(const uint8_t *data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Where two texts first differ, with a little of each around that place, for a failure report.
QString Difference(const QString &expected, const QString &actual);

// Stops the run with the broken property when the condition fails: libFuzzer then saves the
// input as a crash.
[[noreturn]] void Fail(const char *what, const QString &detail);

} // namespace zanvo_fuzz

#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition))                                                                          \
            ::zanvo_fuzz::Fail(#condition, (detail));                                              \
    } while (false)
