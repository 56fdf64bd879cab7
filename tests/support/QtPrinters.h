#pragma once

// Readable printing of Qt values in test failures. Qt's types live in the global namespace,
// where argument-dependent lookup finds these overloads.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iosfwd>

void PrintTo(const QString &value, std::ostream *os);
void PrintTo(QStringView value, std::ostream *os);
void PrintTo(const QByteArray &value, std::ostream *os);
void PrintTo(const QStringList &value, std::ostream *os);
void PrintTo(const QVariant &value, std::ostream *os);
void PrintTo(const QPoint &value, std::ostream *os);
void PrintTo(const QSize &value, std::ostream *os);
void PrintTo(const QRect &value, std::ostream *os);
void PrintTo(QChar value, std::ostream *os);
