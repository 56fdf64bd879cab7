#include "SharedUni/sNKAssert.h"

#include <QMessageLogger>

void NKAssertionFailed(const char *condition, const char *file, int line)
{
    // The place also goes into the message's context, for a handler that prints it apart.
    QMessageLogger(file, line, nullptr)
        .warning("Broken invariant: \"%s\" in file %s, line %d", condition, file, line);
}
