/*
 * Keeps one converter for the whole process behind a mutex, so one thread can fetch a copy while
 * another installs a replacement.
 */
#include "media/uqxWebPConversion.h"

#include <mutex>

static std::mutex ConverterLock;
static TQxWebPConverter InstalledConverter;

void SetWebPConverter(TQxWebPConverter converter)
{
    const std::lock_guard<std::mutex> lock(ConverterLock);
    InstalledConverter = std::move(converter);
}

TQxWebPConverter WebPConverter()
{
    const std::lock_guard<std::mutex> lock(ConverterLock);
    return InstalledConverter;
}
