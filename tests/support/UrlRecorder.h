#pragma once

#include <QObject>
#include <QStringList>

class QUrl;

// Records the addresses the desktop is asked to open (web, mail, script, file and FTP schemes)
// while it lives, instead of opening them.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    UrlRecorder();
    ~UrlRecorder() override;

    QStringList opened;

public slots:
    void open(const QUrl &url);
};
