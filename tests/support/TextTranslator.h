#pragma once

#include <QString>
#include <QTranslator>

#include <functional>
#include <memory>

// A user-interface translator made of a function from the English text to its translation (an
// empty translation leaves the text as it is), for SetUITranslator.
std::unique_ptr<QTranslator> TranslatorOf(std::function<QString(const QString &)> translate);
