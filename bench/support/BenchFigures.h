#pragma once

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

// printf for the figures the bench programs print: scripts and tests read them, so they are
// written with the C locale's decimal point whatever the user's locale. Only the printing is
// switched, on this thread: the code measured keeps running in the user's locale, as it does
// for a user.
[[gnu::format(printf, 1, 2)]] inline int PrintFigures(const char *format, ...)
{
    static const locale_t cNumbers = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cNumbers);
    va_list args;
    va_start(args, format);
    const int written = std::vprintf(format, args);
    va_end(args);
    uselocale(previous);
    return written;
}
