/*
 * Makes the object the desktop's handler for each scheme listed below, so that
 * QDesktopServices::openUrl calls its open slot, and removes those handlers when it is destroyed.
 */
#include "support/UrlRecorder.h"

#include <QDesktopServices>
#include <QUrl>

static const char *const kSchemes[] = {"http", "https", "mailto", "javascript", "file", "ftp"};

UrlRecorder::UrlRecorder()
{
    for (const char *scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

UrlRecorder::~UrlRecorder()
{
    for (const char *scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void UrlRecorder::open(const QUrl &url)
{
    opened << url.toString();
}
